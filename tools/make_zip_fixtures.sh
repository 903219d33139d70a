#!/usr/bin/env bash
# Writes archives of a small folder tree made by Info-ZIP zip and Python's zipfile (stored,
# deflated, streamed with data descriptors) for the reader's Windows tests:
#   make_zip_fixtures.sh OUTPUT_FOLDER PYTHON
# OUTPUT_FOLDER/src holds the tree; OUTPUT_FOLDER/*.zip the archives of it.
set -euo pipefail
out=$1
python=${2:-python3}
rm -rf "$out"
mkdir -p "$out/src/sub/deeper"
"$python" - "$out/src" <<'PY'
import hashlib, os, sys
root = sys.argv[1]
def put(name, data):
    with open(os.path.join(root, name), "wb") as f:
        f.write(data)
put("text.txt", b"".join(b"line %d of the fixture\r\n" % i for i in range(6000)))
put("sub/noise.bin", hashlib.shake_256(b"fixture").digest(300000))
put("sub/deeper/empty.txt", b"")
put("\u88c5\u9970.txt", "named in UTF-8".encode())
PY
cd "$out/src"
zip -q -X -r ../zip-deflated.zip .
zip -q -X -r -0 ../zip-stored.zip .
zip -q -X -r - . | cat > ../zip-stream.zip
pack() {  # mode, output, seekable
  "$python" - "$1" "$2" "$3" <<'PY'
import io, os, sys, zipfile
mode = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED}[sys.argv[1]]
class Unseekable(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
with open(sys.argv[2], "wb") as f:
    target = f if sys.argv[3] == "seekable" else Unseekable(f)
    with zipfile.ZipFile(target, "w", mode) as z:
        for top, _, files in sorted(os.walk(".")):
            for name in sorted(files):
                z.write(os.path.join(top, name)[2:])
PY
}
pack stored ../py-stored.zip seekable
pack deflated ../py-deflated.zip seekable
pack deflated ../py-stream.zip unseekable

// Late-bound COM automation (IDispatch) for the scripting host's objects. Creating an object
// initialises OLE on the main thread (EnsureOle); another thread must initialise COM itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/text.h"

namespace rt {

// An automation argument or result: empty, a Text, an integer or a bool (as VARIANT).
struct ComValue {
    enum class Kind { Empty, Text, Integer, Bool } kind = Kind::Empty;
    Text text;
    long long integer = 0;
    static ComValue Of(const Text& t) { ComValue v; v.kind = Kind::Text; v.text = t; return v; }
    static ComValue Of(const char* t) { return Of(Text(t)); }
    static ComValue Of(int i) { ComValue v; v.kind = Kind::Integer; v.integer = i; return v; }
    static ComValue OfBool(bool b) { ComValue v; v.kind = Kind::Bool; v.integer = b; return v; }
};

// An owned IDispatch pointer; empty when creation or a call failed.
class ComObject {
public:
    ComObject() = default;
    explicit ComObject(void* dispatch);  // takes ownership of one reference
    ComObject(ComObject&& other) noexcept;
    ComObject& operator=(ComObject&& other) noexcept;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    ~ComObject();
    void* get() const { return dispatch_; }

private:
    void* dispatch_ = nullptr;
};

// Creates an object. Without `typeLibrary`, `className` is a registered ProgID (e.g.
// "scripting.FileSystemObject", "WScript.Shell"); with it, `className` names a creatable class
// of that type library (e.g. "WshShell" in "wshom.ocx", found on the system's search path).
// Empty when the class is unknown or the object cannot be created.
ComObject ComObjectCreate(const Text& className, const std::optional<Text>& typeLibrary = std::nullopt);
// Whether the object is empty.
bool ComObjectIsEmpty(const ComObject& object);
// Releases the object; it becomes empty.
void ComObjectClear(ComObject& object);
// Calls a method; true when the call succeeded. The result, when asked for, is stored (empty
// for results that are no Text, integer or bool). Texts pass as BSTR, integers as 32-bit VT_I4.
bool ComObjectCallMethod(const ComObject& object, const Text& method, const std::vector<ComValue>& args,
                         ComValue* result = nullptr);
// Calls a method that returns an object (e.g. CreateShortcut); empty on failure.
ComObject ComObjectCallObjectMethod(const ComObject& object, const Text& method, const std::vector<ComValue>& args);
// Sets a property; true when it succeeded.
bool ComObjectWriteProperty(const ComObject& object, const Text& property, const ComValue& value);

}  // namespace rt

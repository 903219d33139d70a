// The automation helpers against the scripting host's real objects (Wine's wshom.ocx, scrrun.dll).
#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/files.h"
#include "support/temp_tree.h"

namespace {

// Creation takes either a class name together with the type library that holds it, or a ProgID
// alone. An unknown class, a missing library or an unknown ProgID each give an empty object rather
// than an error.
TEST(ComAutomation, CreatesByTypeLibraryClassAndByProgId) {
    EXPECT_FALSE(rt::ComObjectIsEmpty(rt::ComObjectCreate("WshShell", rt::Text("wshom.ocx"))));
    EXPECT_FALSE(rt::ComObjectIsEmpty(rt::ComObjectCreate("WScript.Shell")));
    EXPECT_FALSE(rt::ComObjectIsEmpty(rt::ComObjectCreate("scripting.FileSystemObject")));
    EXPECT_TRUE(rt::ComObjectIsEmpty(rt::ComObjectCreate("NoSuchClass", rt::Text("wshom.ocx"))));
    EXPECT_TRUE(rt::ComObjectIsEmpty(rt::ComObjectCreate("WshShell", rt::Text("no-such-library.ocx"))));
    EXPECT_TRUE(rt::ComObjectIsEmpty(rt::ComObjectCreate("No.Such.ProgId")));
}

// Drives a shortcut object from the shell object through property writes, method calls and a
// property read, then saves it and clears it.
TEST(ComAutomation, ShortcutObjectTakesItsProperties) {
    testsupport::TempTree tree("record-com");
    rt::ComObject shell = rt::ComObjectCreate("WshShell", rt::Text("wshom.ocx"));
    // The shortcut's path lies inside the temporary tree, so the later Save writes the .lnk file
    // where the tree's removal takes it away.
    rt::ComObject shortcut =
        rt::ComObjectCallObjectMethod(shell, "CreateShortcut", {rt::ComValue::Of(tree.path() + "\\a.lnk")});
    ASSERT_FALSE(rt::ComObjectIsEmpty(shortcut));
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "TargetPath", rt::ComValue::Of("C:\\x\\y.exe")));
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "WorkingDirectory", rt::ComValue::Of("C:\\x\\")));
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "IconLocation", rt::ComValue::Of("C:\\x\\y.exe,0")));
    // WindowStyle takes an integer value; the other properties here take text.
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "WindowStyle", rt::ComValue::Of(0)));
    // A non-ASCII description and an empty Arguments string are both accepted.
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "Description", rt::ComValue::Of("说明")));
    EXPECT_TRUE(rt::ComObjectWriteProperty(shortcut, "Arguments", rt::ComValue::Of("")));
    // A property name the object does not know makes the write return false.
    EXPECT_FALSE(rt::ComObjectWriteProperty(shortcut, "NoSuchProperty", rt::ComValue::Of("")));
    rt::ComValue folder;
    // CurrentDirectory is a property, yet the method call reads it and returns its value as text.
    ASSERT_TRUE(rt::ComObjectCallMethod(shell, "CurrentDirectory", {}, &folder));  // a property read
    EXPECT_EQ(folder.kind, rt::ComValue::Kind::Text);
    EXPECT_FALSE(folder.text.empty());
    rt::ComValue exists;
    rt::ComObject files = rt::ComObjectCreate("scripting.FileSystemObject");
    // FolderExists answers with a Bool value, and true is held in the integer field as 1.
    ASSERT_TRUE(rt::ComObjectCallMethod(files, "FolderExists", {rt::ComValue::Of(tree.path())}, &exists));
    EXPECT_EQ(exists.kind, rt::ComValue::Kind::Bool);
    EXPECT_EQ(exists.integer, 1);
    EXPECT_TRUE(rt::ComObjectCallMethod(shortcut, "Save", {}));
    EXPECT_TRUE(rt::FileExists(tree.path() + "\\a.lnk"));
    rt::ComObjectClear(shortcut);
    EXPECT_TRUE(rt::ComObjectIsEmpty(shortcut));
    EXPECT_FALSE(rt::ComObjectCallMethod(shortcut, "Save", {}));  // an empty object fails quietly
}

TEST(ComAutomation, FileSystemObjectDeletesByPattern) {
    testsupport::TempTree tree("record-fso");
    ASSERT_TRUE(rt::WriteBytesToFile(tree.path() + "\\a.exe", rt::Bytes{'x'}));
    ASSERT_TRUE(rt::WriteBytesToFile(tree.path() + "\\b.txt", rt::Bytes{'x'}));
    rt::ComObject files = rt::ComObjectCreate("scripting.FileSystemObject");
    // The second argument of DeleteFile is the force flag. The wildcard removes only the .exe file
    // and leaves b.txt.
    EXPECT_TRUE(rt::ComObjectCallMethod(files, "DeleteFile",
                                        {rt::ComValue::Of(tree.path() + "\\*.exe"), rt::ComValue::OfBool(true)}));
    EXPECT_FALSE(rt::FileExists(tree.path() + "\\a.exe"));
    EXPECT_TRUE(rt::FileExists(tree.path() + "\\b.txt"));
    // No file matches: the call reports failure.
    EXPECT_FALSE(rt::ComObjectCallMethod(files, "DeleteFile",
                                         {rt::ComValue::Of(tree.path() + "\\*.exe"), rt::ComValue::OfBool(true)}));
}

}  // namespace

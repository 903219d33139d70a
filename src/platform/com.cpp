/*
 * Wraps IDispatch late binding for automation objects. Each call resolves a name to a DISPID with
 * GetIDsOfNames, converts ComValue arguments into VARIANTs held in self-clearing wrappers, and
 * converts the result back. ComObject owns one reference and releases it on destruction or
 * reassignment; a move leaves the source empty. Objects are created either from a ProgID or, when
 * a type library is given, from the class id found by name in that library. Failures come back as
 * false or as an empty ComObject.
 */
#include "platform/com.h"

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <string>

#include "platform/com_ptr_win.h"
#include "platform/runtime.h"
#include "platform/wide.h"

namespace rt {

namespace {

IDispatch* DispatchOf(const ComObject& object) { return static_cast<IDispatch*>(object.get()); }

// A VARIANT that is cleared when it goes out of scope.
struct Variant {
    VARIANT value;
    Variant() { VariantInit(&value); }
    // VariantClear frees a BSTR set by Fill and releases any interface held in a returned VARIANT.
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
};

void Fill(Variant& target, const ComValue& source) {
    switch (source.kind) {
        case ComValue::Kind::Empty:
            break;
        case ComValue::Kind::Text:
            target.value.vt = VT_BSTR;
            // The new BSTR belongs to the Variant and is freed by its destructor.
            target.value.bstrVal = SysAllocString(Wide(source.text).c_str());
            break;
        case ComValue::Kind::Integer:
            target.value.vt = VT_I4;
            // Only the low 32 bits survive; values outside LONG's range wrap.
            target.value.lVal = static_cast<LONG>(source.integer);
            break;
        case ComValue::Kind::Bool:
            target.value.vt = VT_BOOL;
            // Any nonzero integer becomes VARIANT_TRUE (-1), the automation value for true, rather
            // than 1.
            target.value.boolVal = source.integer ? VARIANT_TRUE : VARIANT_FALSE;
            break;
    }
}

ComValue ValueOf(const VARIANT& source) {
    ComValue result;
    if (source.vt == VT_BSTR) {
        result.kind = ComValue::Kind::Text;
        // A null BSTR stays an empty Text. The length comes from SysStringLen, so the whole BSTR
        // is passed on, embedded nulls included.
        if (source.bstrVal) result.text = Narrow(std::wstring(source.bstrVal, SysStringLen(source.bstrVal)));
    } else if (source.vt == VT_BOOL) {
        result = ComValue::OfBool(source.boolVal != VARIANT_FALSE);
    } else {
        VARIANT converted;
        VariantInit(&converted);
        // Every other type is tried as a 64-bit integer; empty, null or unconvertible values leave
        // the result Empty.
        if (source.vt != VT_EMPTY && source.vt != VT_NULL &&
            SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&source), 0, VT_I8))) {
            result.kind = ComValue::Kind::Integer;
            result.integer = converted.llVal;
        }
        VariantClear(&converted);
    }
    return result;
}

bool LookUp(IDispatch* dispatch, const Text& name, DISPID* id) {
    std::wstring wide = Wide(name);
    LPOLESTR names[] = {wide.data()};
    // Exactly one name is looked up, so only the member's own DISPID is returned.
    return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id));
}

// Calls a method (or a property get of that name) and leaves its result in `result`.
bool Call(const ComObject& object, const Text& method, const std::vector<ComValue>& args, Variant& result) {
    IDispatch* dispatch = DispatchOf(object);
    DISPID id = 0;
    if (!dispatch || !LookUp(dispatch, method, &id)) return false;
    // Automation takes the arguments last first.
    std::vector<Variant> values(args.size());
    // The first ComValue goes to the last slot: arguments {a, b} become rgvarg {b, a}.
    for (std::size_t i = 0; i < args.size(); ++i) Fill(values[args.size() - 1 - i], args[i]);
    std::vector<VARIANT> raw(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) raw[i] = values[i].value;  // shallow: `values` owns them
    DISPPARAMS parameters = {raw.empty() ? nullptr : raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
    // Both flags are passed so that a name which is a property can be read through the same call
    // as a method.
    return SUCCEEDED(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                      &parameters, &result.value, nullptr, nullptr));
}

// The class id of the creatable class `name` in the type library `library`; a bare file name
// is looked for in the system folder only.
bool ClassInTypeLibrary(const Text& name, const Text& library, CLSID* id) {
    std::wstring path = Wide(library);
    // A bare name such as "wshom.ocx" becomes "<system folder>\wshom.ocx"; anything with a
    // separator or a colon is used as given.
    if (path.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t system[MAX_PATH + 1] = {};
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        // A length of MAX_PATH or more means the buffer was too small for the system folder's
        // path.
        if (length == 0 || length >= MAX_PATH) return false;
        path = std::wstring(system) + L"\\" + path;
    }
    ComPtr<ITypeLib> typeLib;
    // REGKIND_NONE loads the library without registering it.
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, typeLib.put()))) return false;
    const std::wstring wanted = Wide(name);
    const UINT count = typeLib->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        if (FAILED(typeLib->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS) continue;
        BSTR found = nullptr;
        if (FAILED(typeLib->GetDocumentation(static_cast<INT>(i), &found, nullptr, nullptr, nullptr))) continue;
        // Names are compared ordinally, ignoring case.
        const bool same = found && CompareStringOrdinal(found, -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL;
        SysFreeString(found);
        if (!same) continue;
        ComPtr<ITypeInfo> info;
        TYPEATTR* attributes = nullptr;
        // A matching class whose type information cannot be read ends the search with failure;
        // later entries are not tried.
        if (FAILED(typeLib->GetTypeInfo(i, info.put())) || FAILED(info->GetTypeAttr(&attributes))) return false;
        *id = attributes->guid;
        info->ReleaseTypeAttr(attributes);
        return true;
    }
    return false;
}

}  // namespace

ComObject::ComObject(void* dispatch) : dispatch_(dispatch) {}

// The reference is taken over and `other` is emptied, so only one destructor releases it.
ComObject::ComObject(ComObject&& other) noexcept : dispatch_(other.dispatch_) { other.dispatch_ = nullptr; }

ComObject& ComObject::operator=(ComObject&& other) noexcept {
    if (this != &other) {
        // The held reference is released before the other's is taken; self-assignment is skipped,
        // since releasing first would drop the pointer being kept.
        if (dispatch_) static_cast<IDispatch*>(dispatch_)->Release();
        dispatch_ = other.dispatch_;
        other.dispatch_ = nullptr;
    }
    return *this;
}

ComObject::~ComObject() {
    if (dispatch_) static_cast<IDispatch*>(dispatch_)->Release();
}

ComObject ComObjectCreate(const Text& className, const std::optional<Text>& typeLibrary) {
    EnsureOle();
    CLSID id;
    if (typeLibrary) {
        if (!ClassInTypeLibrary(className, *typeLibrary, &id)) return ComObject();
    } else if (FAILED(CLSIDFromProgID(Wide(className).c_str(), &id))) {
        return ComObject();
    }
    IDispatch* dispatch = nullptr;
    // Both in-process and local servers are accepted.
    if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&dispatch))))
        return ComObject();
    return ComObject(dispatch);
}

bool ComObjectIsEmpty(const ComObject& object) { return object.get() == nullptr; }

// Moving an empty object in releases the held reference.
void ComObjectClear(ComObject& object) { object = ComObject(); }

bool ComObjectCallMethod(const ComObject& object, const Text& method, const std::vector<ComValue>& args,
                         ComValue* result) {
    Variant returned;
    if (!Call(object, method, args, returned)) return false;
    // With a null `result`, the returned VARIANT is only cleared.
    if (result) *result = ValueOf(returned.value);
    return true;
}

ComObject ComObjectCallObjectMethod(const ComObject& object, const Text& method, const std::vector<ComValue>& args) {
    Variant returned;
    if (!Call(object, method, args, returned)) return ComObject();
    IUnknown* unknown = nullptr;
    // Both interface kinds are accepted. The Variant keeps its own reference, so the ComObject
    // takes the new one from QueryInterface.
    if (returned.value.vt == VT_DISPATCH) unknown = returned.value.pdispVal;
    else if (returned.value.vt == VT_UNKNOWN) unknown = returned.value.punkVal;
    if (!unknown) return ComObject();
    void* dispatch = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IDispatch, &dispatch))) return ComObject();
    return ComObject(dispatch);
}

bool ComObjectWriteProperty(const ComObject& object, const Text& property, const ComValue& value) {
    IDispatch* dispatch = DispatchOf(object);
    DISPID id = 0;
    if (!dispatch || !LookUp(dispatch, property, &id)) return false;
    Variant argument;
    Fill(argument, value);
    DISPID named = DISPID_PROPERTYPUT;
    // A property put needs the single named argument DISPID_PROPERTYPUT; Invoke rejects a put
    // without it.
    DISPPARAMS parameters = {&argument.value, &named, 1, 1};
    return SUCCEEDED(
        dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr, nullptr));
}

}  // namespace rt

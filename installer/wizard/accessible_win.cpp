// The window's client area for screen readers (MSAA): an IAccessible named by the page, whose
// children are the page's buttons and its tick box in the order of Tab, read afresh from the page
// list at every call, so names, states and places are those of the page on the screen. Its default
// action goes to the window as a posted message and from there through the same checks and onClick
// as a key: a modal box opened by the action must not block the screen reader's call. While such a
// box is open the window is disabled, and so is every child.
#include <windows.h>
#include <oleacc.h>

#include "platform/syslib_win.hpp"
#include "platform/wide_win.hpp"
#include "render/paint_win.hpp"
#include "state/state.hpp"
#include "wizard/window_win.hpp"

namespace wizard {

using state::WizardState;

namespace {

using page = std::vector<render::element>;

// The window of the record the object reads: none before the first request, or once it is gone.
HWND accWindow(const WizardState* w) { return w ? reinterpret_cast<HWND>(w->mainWnd.load()) : nullptr; }

// Child id n is the n-th child in reading order (from 1), the order of Tab.
const render::element* accChildAt(const page& p, LONG id) {
    const render::readingOrder children = render::readerOrder(p);
    return id >= 1 && id <= LONG(children.size()) ? children[id - 1] : nullptr;
}

BSTR bstrOf(std::string_view s) { return SysAllocString(platform::utf16Ptr(s).c_str()); }

HRESULT none(BSTR* out) {
    *out = nullptr;
    return S_FALSE;
}

HRESULT childIdTo(VARIANT* out, LONG id) {
    out->vt = VT_I4;
    out->lVal = id;
    return S_OK;
}

// What a call names: the client area itself (e null) or one child of the page as it is now.
struct accTarget {
    HRESULT hr = S_OK;
    HWND wnd = nullptr;
    page p;
    const render::element* e = nullptr;
};
accTarget resolve(const WizardState* w, const VARIANT& v) {
    accTarget t;
    t.wnd = accWindow(w);
    if (!t.wnd) {
        t.hr = E_FAIL;   // the window is gone; a reader may still hold the object
    } else if (v.vt != VT_I4) {
        t.hr = E_INVALIDARG;
    } else {
        t.p = render::currentPage(*w, t.wnd);
        if (v.lVal != CHILDID_SELF && !(t.e = accChildAt(t.p, v.lVal))) t.hr = E_INVALIDARG;
    }
    return t;
}

bool holds(const render::box& b, LONG x, LONG y) { return b.x <= x && x < b.x + b.w && b.y <= y && y < b.y + b.h; }

// Behind a modal box the window is disabled: nothing in it can be used.
bool usableNow(HWND wnd, const render::element& e) { return IsWindowEnabled(wnd) && render::isUsable(e); }

struct clientAccessible final : IAccessible {
    // One object for the whole process, living as long as it: counting changes nothing. It reads
    // the record of the window that asked for it last (a process has one window), given with each
    // WM_GETOBJECT; a reader may hold it after the window is gone, when the record's window is 0.
    const WizardState* record = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        *out = nullptr;
        HWND wnd = accWindow(record);
        if (!wnd) return E_FAIL;
        static auto* fromWindow =
            platform::systemFunction<decltype(AccessibleObjectFromWindow)>(L"oleacc.dll", "AccessibleObjectFromWindow");
        if (!fromWindow) return E_FAIL;
        return fromWindow(wnd, DWORD(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override {
        *n = 0;
        HWND wnd = accWindow(record);
        if (!wnd) return E_FAIL;
        *n = LONG(render::readerOrder(render::currentPage(*record, wnd)).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT v, IDispatch** out) override {
        *out = nullptr;
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        return t.e ? S_FALSE : E_INVALIDARG;   // the children are simple elements
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* out) override {
        *out = nullptr;
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        // The client area is named by its page, so a page change is a change of its name.
        *out = bstrOf(t.e ? std::string_view(t.e->text) : render::pageName(t.p));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        *topic = 0;
        return none(file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* out) override {
        out->vt = VT_EMPTY;
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        return childIdTo(out, !t.e                             ? ROLE_SYSTEM_CLIENT
                              : t.e->k == render::kind::region ? ROLE_SYSTEM_CHECKBUTTON
                                                               : ROLE_SYSTEM_PUSHBUTTON);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* out) override {
        out->vt = VT_EMPTY;
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        LONG s = STATE_SYSTEM_FOCUSABLE;
        if (!t.e) {
            if (GetFocus() == t.wnd) s |= STATE_SYSTEM_FOCUSED;
            if (!IsWindowEnabled(t.wnd)) s |= STATE_SYSTEM_UNAVAILABLE;
        } else if (!usableNow(t.wnd, *t.e)) {
            s = STATE_SYSTEM_UNAVAILABLE;
        } else {
            if (record->focus == t.e->id) s |= STATE_SYSTEM_FOCUSED;
            if (t.e->checked) s |= STATE_SYSTEM_CHECKED;
        }
        if (t.e && t.e->primary) s |= STATE_SYSTEM_DEFAULT;
        return childIdTo(out, s);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        out->vt = VT_EMPTY;
        HWND wnd = accWindow(record);
        if (!wnd || GetFocus() != wnd) return S_FALSE;   // the path field or another window has it
        return childIdTo(out, accessibleChild(render::currentPage(*record, wnd), record->focus));
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        out->vt = VT_EMPTY;
        return S_FALSE;
    }
    // No name for the default action (accDoDefaultAction works): a reader says the role, and
    // the system's own words for it are the system's to choose.
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT v) override {
        *x = *y = *w = *h = 0;
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        const render::box b = t.e ? t.e->b : t.p.front().b;   // the background: the whole client area
        POINT at{b.x, b.y};
        ClientToScreen(t.wnd, &at);
        *x = at.x;
        *y = at.y;
        *w = b.w;
        *h = b.h;
        return S_OK;
    }
    // Readers walk the children by their ids (get_accChildCount, then 1 ... n).
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* out) override {
        out->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
        out->vt = VT_EMPTY;
        HWND wnd = accWindow(record);
        if (!wnd) return E_FAIL;
        POINT origin{0, 0};
        ClientToScreen(wnd, &origin);
        x -= origin.x;
        y -= origin.y;
        const page p = render::currentPage(*record, wnd);
        if (!holds(p.front().b, x, y)) return S_FALSE;   // the first element is the whole client area
        const render::readingOrder children = render::readerOrder(p);
        for (std::size_t i = 0; i < children.size(); ++i)
            if (holds(children[i]->b, x, y)) return childIdTo(out, LONG(i + 1));
        return childIdTo(out, CHILDID_SELF);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT v) override {
        const accTarget t = resolve(record, v);
        if (FAILED(t.hr)) return t.hr;
        if (!t.e) return DISP_E_MEMBERNOTFOUND;
        if (!usableNow(t.wnd, *t.e)) return E_FAIL;
        PostMessageW(t.wnd, msgAccAction, WPARAM(t.e->id), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }
};

clientAccessible theClient;

}   // namespace

// oleacc is no KnownDLL: it comes from the system folder at the first request, never as an import
// that the loader would look for beside the program. Without it the system's default object
// answers (0).
LRESULT accessibleClient(WizardState& w, WPARAM wp) {
    static auto* fromObject = platform::systemFunction<decltype(LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    theClient.record = &w;
    return fromObject ? fromObject(__uuidof(IAccessible), wp, &theClient) : 0;
}

LONG accessibleChild(const std::vector<render::element>& p, int id) {
    if (!id) return CHILDID_SELF;
    return render::placeOf(render::readerOrder(p), id) + 1;   // not among them: -1 + 1, CHILDID_SELF
}

}   // namespace wizard

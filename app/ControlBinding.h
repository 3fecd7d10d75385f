#pragma once

#include "ControlTable.h"

#include <array>
#include <cstddef>

// How a window binds its members to the control table, the same in every window: one binding
// for each row, in the table's order. As it makes the control of a row, the window hands it to
// the row's `assign`, which keeps it in its member, and connects a button's click to its
// `click` handler; a click comes back by the row's id.
template <class Form, class Control> struct MemberBinding {
    ControlId id;
    void (*assign)(Form& form, Control control);
    void (Form::*click)(); // for a button; null for every other control
};

// Whether the bindings take each row of the table once, in its order. A window asserts it when
// it is compiled, so that a row without a member, or a member without a row, does not build.
template <class Form, class Control, std::size_t N>
constexpr bool BindsEachRowOnce(const std::array<MemberBinding<Form, Control>, N>& bindings,
                                const std::array<ControlSpec, ControlCount>& table = Controls()) {
    if (N != table.size())
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (bindings[i].id != table[i].id)
            return false;
    return true;
}

// Whether each button has a handler and nothing else has one. A window checks it as it starts
// (a handler cannot be compared in a constant expression under every build), and throws
// std::logic_error when it fails.
template <class Form, class Control, std::size_t N>
bool HandlersFitKinds(const std::array<MemberBinding<Form, Control>, N>& bindings,
                      const std::array<ControlSpec, ControlCount>& table = Controls()) {
    for (std::size_t i = 0; i < N && i < table.size(); ++i)
        if ((bindings[i].click != nullptr) != (table[i].kind == ControlKind::Button))
            return false;
    return true;
}

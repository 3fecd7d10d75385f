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

// Whether the bindings take each row of the table once, in its order, each with a member, and
// give a handler to each button and to nothing else. A window asserts it when it is compiled,
// so that a row without a member, or a member without a row, does not build.
template <class Form, class Control, std::size_t N>
constexpr bool BindsEachRowOnce(const std::array<MemberBinding<Form, Control>, N>& bindings,
                                const std::array<ControlSpec, ControlCount>& table = Controls()) {
    if (N != table.size())
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        const bool button = table[i].kind == ControlKind::Button;
        if (bindings[i].id != table[i].id || !bindings[i].assign ||
            (bindings[i].click != nullptr) != button)
            return false;
    }
    return true;
}

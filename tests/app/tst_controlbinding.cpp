#include "ControlBinding.h"
#include "ControlTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace {

// A window of the table's shape: a member for each row, a handler for each button.
struct Form {
    std::array<int, ControlCount> members{};
    void Click() {}
};
using Binding = MemberBinding<Form, int>;

void keep(Form& form, int control) {
    form.members[static_cast<std::size_t>(control)] = control;
}

constexpr std::array<Binding, ControlCount> bindingsOfTable() {
    std::array<Binding, ControlCount> bindings{};
    for (std::size_t i = 0; i < ControlCount; ++i)
        bindings[i] = {Controls()[i].id, keep,
                       Controls()[i].kind == ControlKind::Button ? &Form::Click : nullptr};
    return bindings;
}

constexpr std::array<Binding, ControlCount> Bound = bindingsOfTable();
static_assert(BindsEachRowOnce(Bound));

std::size_t indexOfKind(ControlKind kind) {
    for (const ControlSpec& spec : Controls())
        if (spec.kind == kind)
            return IndexOf(spec.id);
    return 0;
}

TEST(ControlBinding, ARowWithoutItsMemberOrAMemberWithoutARowIsRefused) {
    const std::size_t button = indexOfKind(ControlKind::Button);
    const std::size_t label = indexOfKind(ControlKind::Label);
    struct Case {
        const char* what;
        void (*change)(std::array<Binding, ControlCount>& bindings, std::size_t button,
                       std::size_t label);
    };
    const Case cases[] = {
        {"two rows swapped", [](auto& b, std::size_t, std::size_t) { std::swap(b[0], b[1]); }},
        {"one row twice, another missing",
         [](auto& b, std::size_t, std::size_t) { b[3].id = b[2].id; }},
        {"a row without a member",
         [](auto& b, std::size_t, std::size_t) { b[5].assign = nullptr; }},
        {"a button without its handler",
         [](auto& b, std::size_t button, std::size_t) { b[button].click = nullptr; }},
        {"a handler for a label",
         [](auto& b, std::size_t, std::size_t label) { b[label].click = &Form::Click; }},
    };
    for (const Case& c : cases) {
        std::array<Binding, ControlCount> changed = Bound;
        c.change(changed, button, label);
        EXPECT_FALSE(BindsEachRowOnce(changed)) << c.what;
    }
    // A member too many or too few.
    std::array<Binding, ControlCount + 1> more{};
    std::copy(Bound.begin(), Bound.end(), more.begin());
    more.back() = Bound.front();
    EXPECT_FALSE(BindsEachRowOnce(more));
    std::array<Binding, ControlCount - 1> fewer{};
    std::copy(Bound.begin(), Bound.end() - 1, fewer.begin());
    EXPECT_FALSE(BindsEachRowOnce(fewer));
}

// A table that changes under the windows' members no longer fits their bindings.
TEST(ControlBinding, AChangedTableNoLongerFits) {
    std::array<ControlSpec, ControlCount> table = Controls();
    EXPECT_TRUE(BindsEachRowOnce(Bound, table));
    table[IndexOf(ControlId::Label1)].kind = ControlKind::Button;
    EXPECT_FALSE(BindsEachRowOnce(Bound, table));
    table = Controls();
    std::swap(table[0].id, table[1].id);
    EXPECT_FALSE(BindsEachRowOnce(Bound, table));
}

} // namespace

/*
 * Checks the two rules that tie a window's members to the control table: BindsEachRowOnce for the
 * rows and their order, HandlersFitKinds for the click handlers. A correct set of bindings is
 * built from the table itself at compile time. The tests then copy that set or the table, spoil
 * one thing in the copy and expect a refusal.
 */
#include "ControlBinding.h"
#include "ControlTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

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

// Being constexpr, it lets the static_assert below check the result during the build. Binding i
// takes the id of table row i, so the set is in table order.
constexpr std::array<Binding, ControlCount> bindingsOfTable() {
    std::array<Binding, ControlCount> bindings{};
    for (std::size_t i = 0; i < ControlCount; ++i)
        bindings[i] = {Controls()[i].id, keep,
                       Controls()[i].kind == ControlKind::Button ? &Form::Click : nullptr};
    return bindings;
}

constexpr std::array<Binding, ControlCount> Bound = bindingsOfTable();
static_assert(BindsEachRowOnce(Bound));

// Gives the index of the first row of that kind. The 0 for a kind not found is also a valid index,
// so callers must ask for a kind the table has.
std::size_t indexOfKind(ControlKind kind) {
    for (const ControlSpec& spec : Controls())
        if (spec.kind == kind)
            return IndexOf(spec.id);
    return 0;
}

TEST(ControlBinding, ARowWithoutItsMemberOrAMemberWithoutARowIsRefused) {
    EXPECT_TRUE(BindsEachRowOnce(Bound));
    // Each id is still there exactly once, so only the order can cause the refusal.
    std::array<Binding, ControlCount> swapped = Bound;
    std::swap(swapped[0], swapped[1]);
    EXPECT_FALSE(BindsEachRowOnce(swapped)) << "two rows swapped";
    std::array<Binding, ControlCount> twice = Bound;
    // Row 2's id now stands in rows 2 and 3 and row 3's own is gone, while the length stays right.
    twice[3].id = twice[2].id;
    EXPECT_FALSE(BindsEachRowOnce(twice)) << "one row twice, another missing";

    std::array<Binding, ControlCount + 1> more{};
    std::copy(Bound.begin(), Bound.end(), more.begin());
    more.back() = Bound.front();
    EXPECT_FALSE(BindsEachRowOnce(more)) << "a member too many";
    std::array<Binding, ControlCount - 1> fewer{};
    // The target has one slot fewer, so the copy must stop one short or it would write past the
    // end.
    std::copy(Bound.begin(), Bound.end() - 1, fewer.begin());
    EXPECT_FALSE(BindsEachRowOnce(fewer)) << "a member too few";

    // A table that changes under the windows' members no longer fits their bindings.
    std::array<ControlSpec, ControlCount> table = Controls();
    // The unchanged copy has to pass first, so that the refusal below can come only from the
    // swapped ids.
    EXPECT_TRUE(BindsEachRowOnce(Bound, table));
    std::swap(table[0].id, table[1].id);
    EXPECT_FALSE(BindsEachRowOnce(Bound, table)) << "the table's rows swapped";
}

TEST(ControlBinding, EachButtonHasAHandlerAndNothingElse) {
    EXPECT_TRUE(HandlersFitKinds(Bound));
    const std::size_t button = indexOfKind(ControlKind::Button);
    const std::size_t label = indexOfKind(ControlKind::Label);
    std::array<Binding, ControlCount> bindings = Bound;
    bindings[button].click = nullptr;
    EXPECT_FALSE(HandlersFitKinds(bindings)) << "a button without its handler";
    // Starting again from Bound gives the button its handler back, leaving the label's handler as
    // the only misfit.
    bindings = Bound;
    bindings[label].click = &Form::Click;
    EXPECT_FALSE(HandlersFitKinds(bindings)) << "a handler for a label";
    // A label of the table turned into a button has no handler.
    std::array<ControlSpec, ControlCount> table = Controls();
    table[label].kind = ControlKind::Button;
    EXPECT_FALSE(HandlersFitKinds(Bound, table));
}

} // namespace

#pragma once

#include "ControlTable.h"

#include <string_view>
#include <vector>

// A window's member for one row of the control table: the row's name and kind.
struct MemberRow {
    std::string_view name;
    ControlKind kind;
};

// The table row of each member, in the members' order, paired by name and checked by kind.
// Throws std::logic_error naming the first member without a row of its name and kind, the
// first row without a member, or a row with two: a window binds its members by this, so that a
// change of the table fails at start-up instead of binding a member to another control.
std::vector<const ControlSpec*> RowsOfMembers(const std::vector<MemberRow>& members,
                                              const std::vector<ControlSpec>& table = Controls());

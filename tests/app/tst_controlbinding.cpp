#include "ControlBinding.h"
#include "ControlTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<MemberRow> MembersOfTable(const std::vector<ControlSpec>& table) {
    std::vector<MemberRow> members;
    for (const ControlSpec& spec : table)
        members.push_back({spec.name, spec.kind});
    return members;
}

std::string Refusal(const std::vector<MemberRow>& members, const std::vector<ControlSpec>& table) {
    try {
        RowsOfMembers(members, table);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "bound";
}

// Members bound by position would take the wrong control once the table is reordered; bound by
// name each keeps its own row.
TEST(ControlBinding, EachMemberGetsItsOwnRowWhateverTheTablesOrder) {
    const std::vector<MemberRow> members = MembersOfTable(Controls());
    std::vector<ControlSpec> reordered = Controls();
    std::reverse(reordered.begin(), reordered.end());
    const std::vector<const ControlSpec*> rows = RowsOfMembers(members, reordered);
    ASSERT_EQ(rows.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(rows[i]->name, members[i].name);
        EXPECT_EQ(rows[i] - reordered.data(), static_cast<std::ptrdiff_t>(members.size() - 1 - i));
    }
}

TEST(ControlBinding, AWrongOrMissingRowFails) {
    const std::vector<ControlSpec>& table = Controls();
    const std::vector<MemberRow> members = MembersOfTable(table);

    std::vector<ControlSpec> renamed = table;
    renamed[1].name = "Button9";
    EXPECT_EQ(Refusal(members, renamed),
              "the control table has no fitting row for the member Button1");

    std::vector<ControlSpec> otherKind = table;
    otherKind[2].kind = ControlKind::Memo; // Edit1
    EXPECT_EQ(Refusal(members, otherKind),
              "the control table has no fitting row for the member Edit1");

    std::vector<ControlSpec> missing = table;
    missing.erase(missing.begin() + 3);
    EXPECT_EQ(Refusal(members, missing),
              "the control table has no fitting row for the member Button2");

    std::vector<MemberRow> twice = members;
    twice.back() = twice.front();
    EXPECT_EQ(Refusal(twice, table), "two members for the control table's row Memo1");

    std::vector<MemberRow> fewer = members;
    fewer.pop_back();
    EXPECT_EQ(Refusal(fewer, table),
              std::string("no member for the control table's row ") + table.back().name);
}

} // namespace

/*
 * Pairs a window's members with the control table's rows by name, and throws std::logic_error at
 * the first misfit, so a list that is returned matches them one to one.
 */
#include "ControlBinding.h"

#include <algorithm>
#include <stdexcept>
#include <string>

std::vector<const ControlSpec*> RowsOfMembers(const std::vector<MemberRow>& members,
                                              const std::vector<ControlSpec>& table) {
    std::vector<const ControlSpec*> rows;
    std::vector<bool> bound(table.size());
    for (const MemberRow& member : members) {
        const auto row = std::find_if(table.begin(), table.end(), [&](const ControlSpec& spec) {
            return member.name == spec.name;
        });
        // The end test comes first: `row->kind` may be read only when a row was found.
        if (row == table.end() || row->kind != member.kind)
            throw std::logic_error("the control table has no fitting row for the member " +
                                   std::string(member.name));
        const auto index = static_cast<std::size_t>(row - table.begin());
        if (bound[index])
            throw std::logic_error("two members for the control table's row " +
                                   std::string(row->name));
        bound[index] = true;
        // The pointer leads into the caller's `table`, which must outlive the result; the order is
        // that of the members.
        rows.push_back(&*row);
    }
    const auto unbound = std::find(bound.begin(), bound.end(), false);
    if (unbound != bound.end())
        throw std::logic_error(
            "no member for the control table's row " +
            std::string(table[static_cast<std::size_t>(unbound - bound.begin())].name));
    return rows;
}

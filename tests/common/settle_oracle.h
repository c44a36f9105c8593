#pragma once

#include "services/helpers/leftover_cents.h"

#include <vector>

// An outside check of where the leftover cents of a return may go: whether the lines of a
// document can come to the figures asked with every line within the rule (a unit price
// moved by at most 1 %, the rate by at most a point), every line free to move and all of
// them together. Worked apart from the settlement's own geometry: each line's moves within
// the rule are a polygon cut out by its exact bounds, and the lines together reach the
// figures exactly when no axis (an edge normal of a polygon or of the figures' region)
// separates their sum from the region. A sale's rate is taken as moving freely between
// its whole steps, so "none" is certain and "some" may, now and then, need steps a rate
// cannot take.
namespace SettleOracle {

// With `taxAtMost`, the lines' tax may land in any cent up to the one asked (a tax the
// lines keep, never more than asked).
bool withinRuleExists(const std::vector<LeftoverCents::Line> &lines, const LeftoverCents::Target &target,
                      bool taxAtMost = false);

} // namespace SettleOracle

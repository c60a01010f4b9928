#pragma once
// The economy plan's input read from the shipped content: the level catalogue (rewards, required
// guns), the weapon list (prices, the walkthrough's upgrade), the game data file (its mirror of
// both) and the menu's daily bonus. Every level of the catalogue counts, built or not, so that
// the plan speaks for the whole campaign.
#include <string>
#include <vector>

#include "app/BalanceReport.hpp"
#include "economy/EconomyPlan.hpp"

namespace longshot {

// False with a message naming the file when one of them cannot be read.
bool campaignPlanInput(Sniper::PlanInput& in, std::string& error);

// The plan's missions as rows of the balance report ("planned" in place of a result), so that
// the whole catalogue's curve can be drawn before every level is built.
std::vector<BalanceRow> planRows(const Sniper::PlanInput& in, const Sniper::EconomyPlan& plan);

// The global level after which the menu insists on the special weapon: the result screen of the
// fourth level asks for it.
constexpr int kSpecialStepAfterLevel = 3;

}  // namespace longshot

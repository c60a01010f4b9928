/*
 * Turns a loaded economy model into weapon records and writes those records as readable text. The
 * text is built in layers: a weapon's text holds its table's text, which joins one line per
 * upgrade step, so a change to the step format reaches both outer levels.
 */
#include "weapon/WeaponModel.hpp"

#include <charconv>
#include <cmath>

#include "mission/SingleSceneTemplateEconomyManager.hpp"

namespace {

// Shortest text that reads back as the same float ("1.2", not "1.200000").
std::string number(float v) {
    // std::to_chars would write these as "inf" and "nan"; the fixed spellings are chosen before it
    // runs.
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::string WeaponModel::Attributes::ToString() const {
    return "Zoom : " + number(zoom) + ", Range : " + number(range) + ", FireRate : " + number(fireRate) +
           ", ClipSize : " + number(clipSize) + ", Price : " + std::to_string(price);
}

std::string WeaponModel::ToString(const std::vector<Attributes>& attributes) {
    std::string out;
    // The newline goes before each step but the first, so an empty table gives an empty string and
    // the last line has no trailing break.
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0) out += "\n";
        out += attributes[i].ToString();
    }
    return out;
}

std::string WeaponModel::Weapon::ToString() const {
    return "ID : " + id + "\nName : " + name + "\nDescription : " + description + "\n" +
           WeaponModel::ToString(weaponAtributes) + "\n";
}

WeaponModel::Weapon WeaponModel::Weapon::from(const SingleSceneTemplate::WeaponEconomyModel& model) {
    Weapon w;
    w.id = model.id;
    w.name = model.name;
    w.weaponAtributes.reserve(model.weaponAtributes.size());
    for (const auto& a : model.weaponAtributes)
        w.weaponAtributes.emplace_back(a.zoom, a.range, a.fireRate, a.clipSize, a.price);
    return w;
}

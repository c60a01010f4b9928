#pragma once
// A weapon's record as the game data file describes it: name, text and the attribute table of
// each upgrade step, with a readable text form for logs and the debug overlay.
#include <string>
#include <vector>

namespace SingleSceneTemplate {
struct WeaponEconomyModel;
}

class WeaponModel {
public:
    class Attributes {
    public:
        Attributes() = default;
        Attributes(float zoom, float range, float fireRate, float clipSize, int price)
            : zoom(zoom), range(range), fireRate(fireRate), clipSize(clipSize), price(price) {}

        float ZOOM() const { return zoom; }
        float RANGE() const { return range; }
        float FIRERATE() const { return fireRate; }
        float CLIPSIZE() const { return clipSize; }
        int PRICE() const { return price; }

        // "Zoom : 4, Range : 120, FireRate : 1.2, ClipSize : 5, Price : 300"
        std::string ToString() const;

        float zoom = 0.0f;
        float range = 0.0f;
        float fireRate = 0.0f;
        float clipSize = 0.0f;
        int price = 0;
    };

    class Weapon {
    public:
        std::string id;
        std::string name;
        std::string description;
        std::vector<Attributes> weaponAtributes;

        // "ID : " id "\nName : " name "\nDescription : " description "\n" attributes "\n", the
        // attributes one per line.
        std::string ToString() const;

        // The record of a weapon the game data file loaded.
        static Weapon from(const SingleSceneTemplate::WeaponEconomyModel& model);
    };

    // The attribute table's text: each step's text, one per line.
    static std::string ToString(const std::vector<Attributes>& attributes);
};

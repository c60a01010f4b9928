/*
 * Checks that switching on the weapon holder shows the selected rifle with its fitted parts, and
 * that a weapon record prints in a fixed text form. The holder is built inactive; the selected gun
 * and the upgrade levels are set next, and only then is it activated, since the component makes
 * its choice at that moment. Selection and levels are static and survive from case to case, so
 * each case writes the ones it depends on before activating.
 */
#include <string>
#include <vector>

#include "SightsTest_Support.hpp"
#include "economy/Constants.hpp"
#include "economy/UpgradeID.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/core/Log.hpp"
#include "weapon/WeaponManagement.hpp"
#include "weapon/WeaponModel.hpp"

using namespace platform;

namespace {

struct WeaponManagementTest : sightstest::SightsFixture {
    // The test's own view of one rifle, pointing at the same objects as the component's lists. The
    // pointers are valid until the holder is destroyed.
    struct Gun {
        GameObject* model = nullptr;
        std::vector<GameObject*> body, muzzle, scope;
    };
    // Kept in the same order as management->weapons. It must be cleared before each rebuild,
    // because the old entries point at destroyed objects.
    std::vector<Gun> guns;
    GameObject* holder = nullptr;
    WeaponManagement* management = nullptr;

    // Two rifles with three body, two muzzle and two scope parts each; every part starts shown,
    // as a scene might leave them, the rifles hidden.
    void buildRifles() {
        holder = &engine->createObject("WeaponModels");
        // Switched off before the component is added, so that the component does not act until a
        // test has set the selection and the levels.
        holder->setActive(false);
        management = &holder->addComponent<WeaponManagement>();
        for (int g = 0; g < 2; ++g) {
            Gun gun;
            gun.model = &engine->createObject("Rifle" + std::to_string(g), &holder->transform());
            gun.model->setActive(false);
            // Creates n children under the rifle and records each one twice: as a pointer for the
            // checks and as a reference for the component.
            auto parts = [&](const std::string& kind, int n, std::vector<GameObject*>& out,
                             std::vector<Ref<GameObject>>& refs) {
                for (int k = 0; k < n; ++k) {
                    out.push_back(&engine->createObject(kind + std::to_string(k), &gun.model->transform()));
                    refs.emplace_back(out.back());
                }
            };
            WeaponManagement::Weapon w;
            w.weaponObject = gun.model;
            parts("Body", 3, gun.body, w.bodyUpgrades);
            parts("Muzzle", 2, gun.muzzle, w.muzzleUpgrades);
            parts("Scope", 2, gun.scope, w.scopeUpgrades);
            // Stores a copy, so the part lists have to be filled before this line.
            management->weapons.push_back(w);
            guns.push_back(gun);
        }
    }
    // Reads each part's own flag, not its visibility in the hierarchy, so it also works for parts
    // of a hidden rifle.
    static std::vector<bool> shown(const std::vector<GameObject*>& parts) {
        std::vector<bool> out;
        for (auto* p : parts) out.push_back(p->activeSelf());
        return out;
    }
};

TEST_F(WeaponManagementTest, TheSelectedRifleShowsTheUpgradesFittedToIt) {
    struct Case {
        const char* name;
        int body, muzzle, scope;
        std::vector<bool> bodyShown, muzzleShown, scopeShown;
    };
    // In the last row body 5 lies past index 2 and muzzle -1 lies below 0, so both lists stay as
    // built. Scope 1 is valid and is still applied, so one level out of range does not hold up the
    // others.
    const Case cases[] = {
        {"stock rifle", 0, 0, 0, {true, false, false}, {true, false}, {true, false}},
        {"upgraded", 2, 1, 1, {false, false, true}, {false, true}, {false, true}},
        // A level with no part on the model leaves that part as the scene has it.
        {"past the last part", 5, -1, 1, {true, true, true}, {true, true}, {false, true}},
    };
    using Sniper::UpgradeID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guns.clear();
        buildRifles();
        // Gun 2 of the menus is index 1; gun 1 has upgrades of its own that must not show here.
        Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(UpgradeID::Body), 1, c.body);
        Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(UpgradeID::Muzzle), 1, c.muzzle);
        Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(UpgradeID::Scope), 1, c.scope);
        // If the component read this gun's level by mistake, the body would come out as {false,
        // true, false}, which matches no row.
        Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(UpgradeID::Body), 0, 1);
        SessionManager::currentSelectedGunIndex = 2;
        // The checks follow without running a frame, so the whole choice has to be finished during
        // activation.
        holder->setActive(true);

        EXPECT_FALSE(guns[0].model->activeSelf());
        EXPECT_TRUE(guns[1].model->activeSelf());
        EXPECT_EQ(shown(guns[1].body), c.bodyShown);
        EXPECT_EQ(shown(guns[1].muzzle), c.muzzleShown);
        EXPECT_EQ(shown(guns[1].scope), c.scopeShown);
        EXPECT_EQ(shown(guns[0].body), (std::vector<bool>{true, true, true})) << "the other rifle is left alone";
        engine->destroyImmediate(*holder);
    }
}

TEST_F(WeaponManagementTest, AGunWithoutAModelIsReportedAndNothingChanges) {
    // Gun numbers start at 1, so 0 means index -1 and 3 means index 2, one past the two rifles. -7
    // is far out of range.
    for (int gunIndex : {0, 3, -7}) {
        SCOPED_TRACE(gunIndex);
        guns.clear();
        buildRifles();
        SessionManager::currentSelectedGunIndex = gunIndex;
        // Created before activation, which is when the message is logged.
        LogCapture log;
        holder->setActive(true);
        EXPECT_FALSE(guns[0].model->activeSelf());
        EXPECT_FALSE(guns[1].model->activeSelf());
        EXPECT_TRUE(log.contains("no weapon model for gun"));
        engine->destroyImmediate(*holder);
    }
}

TEST(WeaponModelText, RecordReadsAsTheGameDataDescribesIt) {
    SingleSceneTemplate::WeaponEconomyModel loaded;
    loaded.id = "w2";
    loaded.name = "Kar98";
    // The values in each entry are zoom, range, fire rate, clip size and price, as the accessor
    // checks below confirm.
    loaded.weaponAtributes = {{4.0f, 120.0f, 1.2f, 5.0f, 0}, {6.0f, 150.5f, 1.1f, 7.0f, 350}};
    WeaponModel::Weapon w = WeaponModel::Weapon::from(loaded);
    // The loaded record was given no description here, so the text is filled in after the
    // conversion.
    w.description = "Bolt action";

    ASSERT_EQ(w.weaponAtributes.size(), 2u);
    EXPECT_FLOAT_EQ(w.weaponAtributes[1].ZOOM(), 6.0f);
    EXPECT_FLOAT_EQ(w.weaponAtributes[1].RANGE(), 150.5f);
    EXPECT_FLOAT_EQ(w.weaponAtributes[1].FIRERATE(), 1.1f);
    EXPECT_FLOAT_EQ(w.weaponAtributes[1].CLIPSIZE(), 7.0f);
    EXPECT_EQ(w.weaponAtributes[1].PRICE(), 350);
    // Numbers print in short form: 4.0 becomes 4, while 150.5 keeps its fraction.
    EXPECT_EQ(w.ToString(),
              "ID : w2\nName : Kar98\nDescription : Bolt action\n"
              "Zoom : 4, Range : 120, FireRate : 1.2, ClipSize : 5, Price : 0\n"
              "Zoom : 6, Range : 150.5, FireRate : 1.1, ClipSize : 7, Price : 350\n");
    // With no attribute entries a single blank line stands in their place.
    EXPECT_EQ(WeaponModel::Weapon{}.ToString(), "ID : \nName : \nDescription : \n\n");
}

}  // namespace

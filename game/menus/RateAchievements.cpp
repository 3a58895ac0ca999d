/*
 * Copies the ranking from GameManager into ten labels when the panel is enabled. The numbers are
 * therefore a snapshot from the moment of opening, and points that change while the panel is up do
 * not appear until it is enabled again. ShowDisplay and HideDisplay only switch the game object;
 * the activation is what fills the labels.
 */
#include "game/menus/RateAchievements.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {

void RateAchievements::ShowDisplay() { gameObject().SetActive(true); }

void RateAchievements::HideDisplay() { gameObject().SetActive(false); }

void RateAchievements::EventButtonExit() { HideDisplay(); }

void RateAchievements::OnEnable() {
    const GameManager* store = GameManager::Instance;
    // The labels then keep whatever text they had.
    if (!store) return;
    // Place k of the list goes to the label numbered k; place 0 is the best.
    const engine::Ref<engine::Text>* labels[] = {&_textPointBest,  &_textPointTop_1, &_textPointTop_2, &_textPointTop_3,
                                                 &_textPointTop_4, &_textPointTop_5, &_textPointTop_6, &_textPointTop_7,
                                                 &_textPointTop_8, &_textPointTop_9};
    // The table above has ten entries, 0 to 9, so kRatingCount must not exceed 10: a longer
    // ranking needs more labels in the table first. A label that is not set is skipped without
    // shifting the others, so place 3 still goes to `_textPointTop_3` when `_textPointTop_2` is
    // missing.
    for (int k = 0; k < GameManager::kRatingCount; ++k)
        if (const auto& label = *labels[k]) label->SetText(std::to_string(store->GetPointRate(k)));
}

ENGINE_REGISTER(RateAchievements) {
    t.Field("_textPointBest", &RateAchievements::_textPointBest)
        .Field("_textPointTop_1", &RateAchievements::_textPointTop_1)
        .Field("_textPointTop_2", &RateAchievements::_textPointTop_2)
        .Field("_textPointTop_3", &RateAchievements::_textPointTop_3)
        .Field("_textPointTop_4", &RateAchievements::_textPointTop_4)
        .Field("_textPointTop_5", &RateAchievements::_textPointTop_5)
        .Field("_textPointTop_6", &RateAchievements::_textPointTop_6)
        .Field("_textPointTop_7", &RateAchievements::_textPointTop_7)
        .Field("_textPointTop_8", &RateAchievements::_textPointTop_8)
        .Field("_textPointTop_9", &RateAchievements::_textPointTop_9)
        .Method("ShowDisplay", &RateAchievements::ShowDisplay)
        .Method("HideDisplay", &RateAchievements::HideDisplay)
        .Method("EventButtonExit", &RateAchievements::EventButtonExit);
}

}  // namespace game

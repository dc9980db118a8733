#pragma once
// Makes the menu's prompts modal: each prompt has a screen-wide shade just below it that
// catches the pointer while the prompt shows, so nothing behind an open prompt can be
// pressed. A prompt shows while its object is active and, if it animates open and closed,
// while it is open or still closing.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class PromptShade : public Component {
  public:
    struct Pair {
        Ref<GameObject> prompt;
        Ref<GameObject> shade;
    };
    std::vector<Pair> prompts;

    void add(GameObject& prompt, GameObject& shade) {
        prompts.push_back({Ref<GameObject>(prompt), Ref<GameObject>(shade)});
    }
    static bool showing(const GameObject& prompt);
    // Whether any prompt of the list is showing.
    bool any_showing() const;
    void sync();

    void start() override { sync(); }
    void update() override { sync(); }
    void late_update() override { sync(); }

    static void bind(OperationTable<PromptShade>&) {}
};

}  // namespace sr

#pragma once
// Hints on a loading overlay. Each time the overlay is shown it puts up a hint at once and
// then runs ShowHints over and over: every 3 s (scaled, or real while the game is frozen)
// the next hint (or a random one) replaces it. Linear hints wrap round: past the last one
// the index goes to -1 and the pass after that shows the first hint again.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class hintLoading : public Component {
  public:
    std::vector<std::string> hints;
    Ref<GameObject> hint_text;
    int hintsIndex = 0;
    bool isLinear = true;

    void on_enable() override;

    static void bind(OperationTable<hintLoading>& ops);

  private:
    Routine ShowHints();
    Routine cycle();
    void show(int index);
};

}  // namespace sr

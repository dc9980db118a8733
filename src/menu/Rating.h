#pragma once
// The star-rating widget: more than three stars thank the player (and offer the store page),
// fewer ask for feedback. A star pressed is the player's rating: it is stored ("Rate") and
// the rate prompt asks no more.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Rating : public Component {
  public:
    Ref<GameObject> enjoyingPanel;
    std::vector<Ref<GameObject>> star_Img;
    Ref<GameObject> thankuPanel;
    Ref<GameObject> feedpanel;

    // Shows the question with no star lit.
    void Open();
    void Star_Rate_Work(int value);
    void RatingSTar();
    void notNowRating();

    static void bind(OperationTable<Rating>& ops);

  private:
    Routine thank_you();
    Routine feedback();
    void close_panels();
};

}  // namespace sr

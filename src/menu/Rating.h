#pragma once
// The star-rating widget: more than three stars thank the player, fewer ask for feedback.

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

#pragma once
// One row of the settings' sound mix: a label with the volume ("MUSIC 70%"), a bar with its
// share, and two buttons that step it by 10 (Quieter, Louder). Each step is stored and heard
// at once; a button that can go no further (0 or 100) cannot be pressed.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "state/SoundSettings.h"

namespace sr {

class Button;
class Image;
class Text;
class Transform;

class VolumeSetting : public Component {
  public:
    static constexpr int kStep = 10;

    sound_settings::Volume volume = sound_settings::Volume::Master;
    Ref<Text> label;
    Ref<Image> level;
    Ref<Button> quieter, louder;

    void Quieter();
    void Louder();
    void start() override;

    static void bind(OperationTable<VolumeSetting>& ops);

    // The row, built at `anchor` of the settings panel: "<Name>VolumeRow" holding
    // "<Name>Quieter", "<Name>Louder" (Name: Master, Music, Effects).
    static VolumeSetting& build(World& w, Transform& panel, sound_settings::Volume volume,
                                Vec2 anchor);

  private:
    void step(int by);
    void show();
};

}  // namespace sr

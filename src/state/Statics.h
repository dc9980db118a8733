#pragma once
// The process-wide statics: they outlive scene loads but not the process. Each owning class
// exposes its own as static reference members bound to these fields, e.g.
//   static inline int& currentLevel = statics().menu.currentLevel;
// so game code reads MMController::currentLevel as a plain field. reset_statics() models a
// new process (tests).

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class MMController;
class AdsManager;
class IRewardedVideoListener;
class IOnAdsInitialise;
class SC_Manager;
class Env;
class LOcalNotification;

struct MenuStatics {  // MMController
    int currentLevel = 0;
    std::string modeNo;
    Ref<MMController> MMC;
    bool DirectLS = false;
    bool isSecondLoad = false;
    bool DirectLs_new = false;
};

struct LevelStatics {  // GameManagerScript
    int CurrentCar_active = 0;
    int CurrentDriver_active = 0;
    Vec3 checkpointpostion{0, 0, 0};
    Ref<GameObject> currentCheckpoint;  // reads as none once its scene is unloaded
    std::string checkpointname;
    bool checkpointactive = false;
    bool reviveBool = false;
};

struct TrackStatics {      // TrackGenerator
    std::string laidFrom;  // the shared generator's state the level's track was laid from
};

struct GarageStatics {  // swipejhaz
    int aircraftIndex = 0;
};

struct HudStatics {  // UIController
    bool tut = true;
};

struct AdsStatics {  // AdsManager
    Ref<AdsManager> Instance;
    Ref<IRewardedVideoListener> RewardedcallbackObj;
    Ref<IOnAdsInitialise> AdsInitialiseCallbackObj;
};

struct RateStatics {  // SC_Manager
    Ref<SC_Manager> SC_Instance;
    bool ShowRateUs = true;
};

struct ExitStatics {  // exit
    Ref<GameObject> instanc;
};

struct EnvStatics {  // Env
    Ref<Env> instance;
};

struct NotificationStatics {  // LOcalNotification
    Ref<LOcalNotification> instanceNotification;
};

struct Statics {
    MenuStatics menu;
    LevelStatics level;
    TrackStatics track;
    GarageStatics garage;
    HudStatics hud;
    AdsStatics ads;
    RateStatics rate;
    ExitStatics exit;
    EnvStatics env;
    NotificationStatics notification;
};

Statics& statics();
// Every static back to its value at application start.
void reset_statics();

}  // namespace sr

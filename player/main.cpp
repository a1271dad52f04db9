#include "platform/progress/work_progress.h"
#include "platform/resource/program_resource.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/standard_translations.h"
#include "player/lazy_sound_service.h"
#include "player/player_payload.h"
#include "player/player_style.h"
#include "player/player_window.h"
#include "player/sound_plugin_image.h"
#include "player/termination_signals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Destroyed last but the application: once the windows are gone, work aside still running
    // (a cancelled read, a decoding) is asked to stop and waited for before the program ends.
    const platform::WorkAsideAtExit workAside;
    QApplication::setStyle(new PlayerStyle); // the application owns its style
    platform::InstallStandardTranslations(app);
    LazySoundService sound(SoundPluginImage());
    platform::QtUiServices ui;
    PlayerWindow window(platform::ReadOwnResource(platform::kResourceTypeRcData, kPlayerPayloadResourceId),
                        sound, ui);
    // Ended from outside, the player leaves as if its windows were closed.
    TerminationSignals termination;
    bool ended = false;
    QObject::connect(&termination, &TerminationSignals::Requested, &app, [&app, &ended] {
        ended = true;
        QApplication::closeAllWindows();
        app.quit();
    });
    if (!window.Start()) {
        return 1; // nothing to play; the message has been shown
    }
    // A signal heard while a message of the start was open has ended the run already.
    if (!ended) {
        app.exec();
    }
    // The run ends with exit code 0 however the main window was closed.
    return 0;
}

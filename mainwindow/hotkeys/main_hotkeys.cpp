#include "mainwindow/hotkeys/main_hotkeys.h"

#include "platform/hotkeys/x11_key_state_source.h"

namespace hotkeys {

MainHotkeys::MainHotkeys(MainHotkeyServices services)
    : held_(std::move(services.Routine), std::move(services.MustWait), std::move(services.Settle)) {
    TimerService* timer = services.Timer;
    if (timer == nullptr) {
        // Coarse: it and the drawing timer wake the program together.
        ownTimer_ = std::make_unique<QtTimerService>(Qt::CoarseTimer);
        timer = ownTimer_.get();
    }
    std::shared_ptr<KeyStateSource> keys = services.Keys;
    if (!keys) {
        keys = std::make_shared<X11KeyStateSource>();
    }
    table_ = std::make_shared<HotkeyTable>(std::move(keys),
                                           services.Clock ? std::move(services.Clock) : SteadyTickClock());
    tickThenRun_ = std::make_unique<TickThenRun>(*timer, [this] { held_.RunHeld(); });
    watcher_ = std::make_unique<HotkeyWatcher>(table_, *tickThenRun_);
}

MainHotkeys::~MainHotkeys() = default;

void MainHotkeys::RegisterMainHotkeys() {
    // HotkeyCallbackEntry: hands the hotkey's name on to the routine. A held combination fires
    // again on every tick from one second after its first firing, each time a picture more.
    HotkeyRoutineFn entry = [this](const QString& name) {
        held_.Fire(name);
    };
    watcher_->RegisterHotkey(QStringLiteral("CTRL+F9"), QStringLiteral("截屏"), entry);
    watcher_->RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), entry, 1, 200, 1000);
}

} // namespace hotkeys

#pragma once
// PreviewWindow "动画预览": the rendered frames before they are saved. The list shows each cache
// entry with its delay, the board the selected frame; 开始预览 plays the frames once at their own
// delays, and "删除" (the list's menu) takes frames out of the cache for every later save.

#include "platform/ui/dialog_services.h"
#include "tools/export/frame_cache.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The window changes `cache` (deletions) and must not outlive it.
    PreviewWindow(FrameCache& cache, platform::UiServices& ui, QWidget* parent = nullptr);

    // Shows the picture of the current row on the board.
    void ShowSelectedFrame();
    // "删除": removes the selected rows and their cache entries and numbers the rows again.
    void DeleteSelectedFrames();
    // 按钮1: starts playing from the first entry, or stops.
    void PlayClicked();
    // 时钟1: shows the next entry for its delay, or stops after the last one.
    void PlayTick();

    QTableWidget* List() const { return list_; }
    QLabel* Board() const { return board_; }
    QPushButton* PlayButton() const { return playButton_; }
    QTimer* PlayTimer() const { return timer_; }
    int ShownEntry() const { return shownEntry_; } // the entry on the board, 0: none

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowEntry(int number);

    FrameCache& cache_;
    platform::UiServices& ui_;
    QTableWidget* list_ = nullptr;      // 超级列表框1
    QLabel* board_ = nullptr;           // 画板1
    QPushButton* playButton_ = nullptr; // 按钮1
    QTimer* timer_ = nullptr;           // 时钟1
    QMenu* menu_ = nullptr;             // "操作"
    int PreviewFrame = 0;
    int PreviewFrameCount = 0;
    int shownEntry_ = 0;
};

#pragma once
// "绘制动画": the window around a PaintSession. Its widgets only forward events to the session's
// routines and show its canvases.

#include "platform/ui/window_placement.h"
#include "tools/draw_animation/draw_window_place.h"
#include "tools/draw_animation/paint_session.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QScrollBar;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

// A canvas widget: shows a canvas and reports mouse events in its pixels.
class PaintCanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaintCanvasWidget(const PaintCanvas* canvas, QWidget* parent);
    // During a preview the widget shows this picture in place of the image.
    void SetOverride(const QImage& picture);
    void ClearOverride();
    // Drawn over the canvas (the painting canvas's outlines and handles); may be null.
    void SetOverlay(const PaintOverlay* overlay) { overlay_ = overlay; }

signals:
    void pressed(int x, int y, int keys);
    void moved(int x, int y, int keys);
    void released(int x, int y, int keys);
    void rightPressed(int x, int y);
    void rightReleased(int x, int y, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

signals:
    void left();

private:
    const PaintCanvas* canvas_;
    const PaintOverlay* overlay_ = nullptr;
    QImage override_;
};

class DrawAnimationWindow : public QWidget, public PlacesItself, private PaintHost {
    Q_OBJECT
public:
    DrawAnimationWindow(DesignerState& document, platform::UiServices& ui, QWidget* parent = nullptr);
    ~DrawAnimationWindow() override;

    PaintSession& Session() { return *session_; }
    PaintCanvasWidget* CanvasWidget() const { return canvas_; }
    QComboBox* DelayBox() const { return delay_; }
    QComboBox* TransparentBox() const { return transparent_; }
    QCheckBox* AsObjectBox() const { return asObject_; }
    QPushButton* CreateButton() const { return create_; }
    QPushButton* PreviewButton() const { return preview_; }

    // Takes its own place and size in `area` (the screen's available area; `frame` is what the
    // window manager puts around it), shrunk to the area when that is smaller. The window places
    // itself on its owner's screen when it is made, and again when the window manager frames it.
    void PlaceIn(const QRect& area, const QMargins& frame) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // PaintHost
    QString DelayText() const override;
    void SetDelayText(const QString& text) override;
    void SetCurrentFrameText(const QString& text) override;
    QString TransparentText() const override;
    bool AsObject() const override;
    void CloseWindow() override;
    void CanvasChanged() override;
    void TimelineChanged() override;
    void SetPointer(int pointer) override;
    void ShowTextBox(int x, int y, int w, int h) override;
    void HideTextBox() override;
    void SetPreviewRunning(bool running, int interval) override;
    void SetPreviewInterval(int interval) override;

    void PlaceCanvasSizeHandles();
    void HideCanvasSizeHandles();
    void ShowCanvasSize();
    QMenuBar* BuildMenus();
    void LayOutBody();
    // The client size below which some control could no longer be reached, and the minimum size
    // it sets within the area the window was placed in.
    QSize MinimumClientSize() const;
    void KeepControlsReachable();
    // Gives the tools column `height`: its own rows when that is room enough, else closed up.
    void LayOutTools(int height);
    // The picture box as large as the canvas with its size handles, the picture area scrolling
    // when it is smaller.
    void FitPictureBox();
    void BuildTools();
    void BuildSettings();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The boxes keep clear of the window's right and bottom edges, so the frames' borders show.
    static constexpr int kEdgeMargin = 6;
    static constexpr int kToolsHeight = 447; // the tools column with its own rows

    DesignerState& document_;
    QWidget* body_ = nullptr;                       // the client area below the menu bar
    bool built_ = false;                            // every control made (PlaceIn runs before)
    DrawWindowPlace placed_;                        // where PlaceIn put the window
    std::unique_ptr<platform::UiServices> dialogs_; // the given services, over this window
    std::unique_ptr<PaintSession> session_;
    PaintCanvasWidget* canvas_ = nullptr;
    PaintCanvasWidget* timeline_ = nullptr;
    QComboBox* delay_ = nullptr;
    QLineEdit* currentFrame_ = nullptr;
    QComboBox* transparent_ = nullptr;
    QCheckBox* asObject_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* preview_ = nullptr;
    QLineEdit* textBox_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QMenu* frameMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QTimer* previewTimer_ = nullptr;
    QScrollArea* pictureArea_ = nullptr; // shows 图片框1
    QWidget* pictureBox_ = nullptr;      // 图片框1
    QWidget* timelineBox_ = nullptr;     // 图片框2
    QScrollBar* timelineScroll_ = nullptr;
    QLabel* handles_[3]{}; // 控柄右, 控柄右下1, 控柄下 (tags 9, 10, 11)
    int handleMode_ = 0;   // 2 while a size handle is dragged
    int handleTag_ = 0;
    QPoint handlePoint_;
    QWidget* toolsBox_ = nullptr;    // 分组框1
    QWidget* clear_ = nullptr;       // 清除
    QWidget* eraserLabel_ = nullptr; // 橡皮：
    QWidget* eraserSize_ = nullptr;
    QWidget* settingsBox_ = nullptr; // 分组框2
    QWidget* outcomeBox_ = nullptr;  // 外形框1
    std::vector<QCheckBox*> tools_;
    int pointer_ = 0;
};

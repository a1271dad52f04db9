/*
 * Builds the two tables that the menu bar and toolbar are made from. Each table is built once, on
 * the first call, as a function-local static, so every caller gets a reference to the same vector.
 * Menu items come from three small makers that fill MenuItemSpec in field order. A default spec,
 * with an empty caption and MainCommand::None, stands for a separator. Toolbar rows give their
 * command, tooltip, starting enabled state and theme icon name, and None rows are separators.
 */
#include "mainwindow/commands/menu_table.h"

namespace {

// A plain item is not checkable, so its Checked flag stays false. The accelerator text is passed
// on as given, and an empty string means no shortcut.
MenuItemSpec Item(const char* caption, const char* accelerator, MainCommand command) {
    return MenuItemSpec{QString::fromUtf8(caption), QString::fromUtf8(accelerator), command, false, false};
}

// A checkable item has no accelerator. `checked` is only the starting mark: in the 窗口 menu, 工具
// starts marked and 属性 does not.
MenuItemSpec Check(const char* caption, MainCommand command, bool checked) {
    return MenuItemSpec{QString::fromUtf8(caption), QString(), command, true, checked};
}

// An empty caption with the None command is the value that MenuItemSpec treats as a separator.
MenuItemSpec Separator() {
    return MenuItemSpec{};
}

} // namespace

// The static is built on the first call and lives until the program exits, so the references
// handed out stay valid.
const std::vector<MenuSpec>& MainMenuTable() {
    using C = MainCommand;
    // Menus are listed in bar order and items in menu order. The screenshot and window-shot items
    // carry their shortcut text inside the caption and have an empty accelerator, so no key
    // sequence is set for them here.
    static const std::vector<MenuSpec> table = {
        {QStringLiteral("文件(&W)"),
         {Item("生成动画(&B)", "Ctrl+B", C::GenerateAnimation), Separator(),
          Item("打开草稿(&D)", "Ctrl+D", C::OpenDraft), Item("保存草稿(&C)", "Ctrl+G", C::SaveDraft),
          Separator(), Item("保存图片(&T)", "", C::SavePicture)}},
        {QStringLiteral("编辑(&T)"),
         {Item("撤消(&Z)", "Ctrl+Z", C::Undo), Item("复制(&C)", "Ctrl+C", C::Copy),
          Item("剪切(&X)", "Ctrl+X", C::Cut), Item("粘贴(&V)", "Ctrl+V", C::Paste),
          Item("复制到剪贴板", "", C::CopyToClipboard), Item("从剪贴板粘贴", "", C::PasteFromClipboard),
          Item("删除(&D)", "Del", C::Delete), Separator(), Item("上移一层(&S)", "", C::LayerUp),
          Item("下移一层(&X)", "", C::LayerDown), Item("移至顶层(&D)", "", C::MoveToTop),
          Item("移至底层(&Z)", "", C::MoveToBottom), Separator(), Item("文本附加到路径", "", C::TextOnPath),
          Item("合并为位图", "", C::MergeShapes), Item("复制画板至到剪贴板", "", C::CopyStageToClipboard)}},
        {QStringLiteral("动画(&D)"),
         {Item("新建元素(&X)", "Ctrl+J", C::NewElement), Item("绘制元素", "", C::DrawElement), Separator(),
          Item("录制动画(&L)", "Ctrl+L", C::RecordAnimation), Item("打开GIF动画(&D)", "", C::OpenGif),
          Item("分解GIF动画(&F)", "", C::SplitGif), Separator(), Item("播放/停止(&B)", "F5", C::PlayStop)}},
        {QStringLiteral("帧编辑(&Z)"),
         {Item("添加帧(&T)", "F6", C::AddFrame), Item("添加指定帧数…", "", C::AddFrames),
          Item("插入帧(&C)", "", C::InsertFrame), Item("删除帧(&S)", "", C::DeleteFrame),
          Item("全部删除(&Q)", "", C::DeleteAllFrames), Separator(),
          Item("创建位移补间(&Y)", "", C::MotionTween), Item("创建大小补间(&D)", "", C::SizeTween),
          Item("生成打字效果", "", C::TypingEffect)}},
        {QStringLiteral("工具(&G)"),
         {Item("移动与绘图切换(&Q)", "F8", C::ToggleMoveTool), Item("背景清除…", "", C::BackgroundRemover),
          Separator(), Item("截屏     Ctrl+F9", "", C::Screenshot),
          Item("截窗口     Ctrl+F10", "", C::WindowShot), Separator(), Item("设置", "", C::Settings)}},
        {QStringLiteral("窗口(&C)"),
         {Check("属性(&S)", C::TogglePropertyPane, false), Check("工具(&T)", C::ToggleToolPane, true),
          Item("特效文本(&T)", "", C::EffectText)}},
        {QStringLiteral("帮助(&B)"), {Item("说明(&S)", "", C::Instructions), Item("关于(&G)", "", C::About)}},
    };
    return table;
}

const std::vector<ToolbarButtonSpec>& ToolbarTable() {
    using C = MainCommand;
    // Stop and pause start disabled while play starts enabled. The separator rows (None) have no
    // tooltip and, by the struct default, an empty icon name.
    static const std::vector<ToolbarButtonSpec> table = {
        {C::OpenDraft, QStringLiteral("打开草稿"), true, "document-open"},
        {C::SaveDraft, QStringLiteral("保存草稿"), true, "document-save"},
        {C::GenerateAnimation, QStringLiteral("保存动画"), true, "document-save-as"},
        {C::None, QString(), true},
        {C::Copy, QStringLiteral("复制"), true, "edit-copy"},
        {C::Paste, QStringLiteral("粘贴"), true, "edit-paste"},
        {C::Delete, QStringLiteral("删除"), true, "edit-delete"},
        {C::None, QString(), true},
        {C::Play, QStringLiteral("播放"), true, "media-playback-start"},
        {C::Stop, QStringLiteral("停止"), false, "media-playback-stop"},
        {C::Pause, QStringLiteral("暂停"), false, "media-playback-pause"},
    };
    return table;
}

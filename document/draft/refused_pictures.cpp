#include "document/draft/refused_pictures.h"

#include "document/pictures/outside_picture.h"

std::string RefusedPictureName(int element, int frame) {
    if (element == 0)
        return "背景图片";
    return "第 " + std::to_string(element) + " 个元素的" +
           (frame > 0 ? "第 " + std::to_string(frame) + " 张动画段图片" : std::string("图片"));
}

std::string UndecodedPictureReason(int element, int frame, std::string_view bytes) {
    return UndecodedPictureText(RefusedPictureName(element, frame), bytes);
}

void RestoreRefusedBytes(DraftDocument& document, std::string& backPictureBytes) {
    for (RefusedPicture& r : document.RefusedPictures) {
        const auto element = static_cast<size_t>(r.Element);
        if (r.Element == 0) {
            backPictureBytes = std::move(r.Bytes);
        } else if (r.Element < 0 || element > document.Elements.size()) {
            // Names no element of this document: nothing to put back.
        } else if (r.Frame == 0) {
            document.Elements[element - 1].PictureBytes = std::move(r.Bytes);
        } else if (r.Frame > 0 &&
                   static_cast<size_t>(r.Frame) <= document.Elements[element - 1].SegmentFrames.size()) {
            document.Elements[element - 1].SegmentFrames[static_cast<size_t>(r.Frame) - 1].PictureBytes =
                std::move(r.Bytes);
        }
        r.Bytes.clear();
    }
}

QString RefusedPicturesMessage(const std::vector<RefusedPicture>& refused) {
    if (refused.empty())
        return QString();
    QString text = QStringLiteral("草稿已打开，但以下图片未能读入，它们的元素（或背景）没有图片：");
    for (size_t i = 0; i < refused.size() && i < kListedRefusedPictures; ++i)
        text += QLatin1Char('\n') + QString::fromStdString(refused[i].Reason);
    if (refused.size() > kListedRefusedPictures)
        text += QStringLiteral("\n……另有 %1 张图片未能读入。").arg(refused.size() - kListedRefusedPictures);
    return text;
}

#pragma once
// The one door for pictures from outside (a chosen file, a pasted picture, a preview, the pictures
// of a draft or a player's payload, the rows of a tool window): what the bytes declare is measured
// once and checked against what they can hold, what decoding keeps is charged to a decoding
// budget (the user's 解码内存上限) before anything is allocated, and only then is the picture
// decoded. A refusal says why in the user's words, naming the picture. A budget shared by several
// pictures (a draft's, a window's rows) charges them together.

#include "document/pictures/decode_budget.h"
#include "graphics/image.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

enum class PictureRefusal {
    None,
    NotAPicture, // no picture format this program decodes
    Damaged,     // the bytes cannot hold what they declare, or did not decode
    TooLarge,    // beyond the decoder's limits or the memory limit, or the memory ran out
    Stopped,     // the decoding was asked to stop (the user cancelled): nothing is kept
};

struct PictureCharge {
    PictureRefusal Refusal = PictureRefusal::None;
    std::string Message;     // UTF-8, for the user, starting with the picture's name; empty when taken
    std::uint64_t Bytes = 0; // what was taken from the budget (what decoding keeps)
    std::uint64_t Width = 0; // as the picture declares it
    std::uint64_t Height = 0;
    bool Ok() const { return Refusal == PictureRefusal::None; }
};

// The door's four ways: the charge alone (ChargePicture), the first frame (DecodeOutsidePicture),
// the whole picture (TakeOutsidePicture), and the decoding of what was charged before
// (DecodeChargedPicture), for pictures charged together before any is decoded.

// The charge of a picture measured (`bounds` from platform::Measure, or of a picture another
// program handed over decoded): what decoding it keeps (every frame at 32 bits a pixel and the
// decoder's work memory, or what a GIF kept as frames keeps) and the `heldBytes` a taker keeps
// beside it while the picture is decoded and after (its file's bytes), taken from `budget`.
// Refused, with nothing taken, for bytes that are no picture this program decodes (empty bytes
// too), that cannot hold what they declare, a picture past the decoder's limits, or one the budget
// no longer holds (the message then names what was taken before it). `what` names the picture at
// the start of the message ("图片", "第 3 个元素的图片", PictureFileName(path)).
PictureCharge ChargePicture(const platform::PictureBounds& bounds, DecodeBudget& budget,
                            const std::string& what, std::uint64_t heldBytes = 0);
// The charge of bytes measured here, their own length not counted.
PictureCharge ChargePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what);

struct OutsidePicture {
    PictureCharge Charge;
    // The first frame, ARGB32 or RGB32, held by nothing else (converting it in place copies
    // nothing); fitted into the box when one was asked for; null when refused.
    QImage Image;
};

// The decoding ways below charge the picture and the file's bytes as well, which are held while
// the picture decodes (and kept by what takes it): the charge is what the picture holds at its
// peak. Each measures the bytes once and decodes what it measured.

// Charges and decodes the first frame (of a GIF, reading no frame after it). With
// a valid `box` the picture comes fitted into it, its aspect kept (a smaller one enlarged): a
// JPEG is decoded at the smallest of its scales that covers the box, any other picture is reduced
// to about twice the box at once before it is smoothed, so that what follows the decoding costs
// the box, not the picture. A decoding that fails after the charge says whether the memory or the
// data was at fault.
// A stop asked of `stop` ends the decoding between rows, strips, frames or pages (Stopped).
OutsidePicture DecodeOutsidePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what,
                                    QSize box = QSize(), const std::stop_token& stop = {});

// A picture taken whole, as an element, a background or a tool keeps it: every frame decoded into
// a bitmap that holds no stream and no copy of the file's bytes.
struct TakenPicture {
    PictureCharge Charge;
    GdiplusBitmap Bitmap; // empty when refused
};

// Charges and decodes every frame. What takes the picture keeps the bitmap: it is not decoded
// again.
TakenPicture TakeOutsidePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what,
                                const std::stop_token& stop = {});

// Decodes every frame of `bytes` as `measured` (platform::Measure of them) was charged
// (ChargePicture(measured.Bounds, ...)); a refusal when it fails. A refused charge decodes
// nothing.
TakenPicture DecodeChargedPicture(const platform::MeasuredPicture& measured, std::string_view bytes,
                                  const PictureCharge& charge, const std::string& what,
                                  const std::stop_token& stop = {});

// "图片“photo.png”": how a window names a picture file the user chose (its name, not its folder).
std::string PictureFileName(const QString& path);

// The message for a picture whose decoding failed though its bytes measured sound: too large for
// the memory when an allocation of what it needs fails now (`forMemory` then true), else damaged.
std::string UndecodedPictureText(const std::string& what, std::string_view bytes, bool* forMemory = nullptr);

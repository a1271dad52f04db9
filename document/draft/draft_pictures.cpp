#include "document/draft/draft_pictures.h"

#include "document/draft/refused_pictures.h"
#include "document/elements/element_graphics.h"
#include "document/pictures/outside_picture.h"
#include "platform/threads/parallel_work.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

// One picture to decode: where its bitmap goes (an element's own, a segment's, or the background)
// and what the reader found of it.
struct PictureJob {
    int Element = 0;
    int Frame = 0;
    ElementRecord* Record = nullptr;   // its own picture, or
    AnimationFrame* Picture = nullptr; // a segment's, or with neither the background
    std::string_view Bytes;
    const DraftPictureMeasure* Measure = nullptr;
    GdiplusBitmap Decoded;
    std::string Undecoded; // why it did not decode; empty when it did or was never begun
};

PictureJob Job(int element, int frame, std::string_view bytes, const DraftPictureMeasure* measure) {
    PictureJob job;
    job.Element = element;
    job.Frame = frame;
    job.Bytes = bytes;
    job.Measure = measure;
    return job;
}

// The pictures of the live elements of `records`, in their order, each with its measure when
// `measures` holds one.
std::vector<PictureJob> ElementJobs(std::span<ElementRecord> records,
                                    std::span<const DraftPictureMeasure> measures) {
    std::map<std::pair<int, int>, const DraftPictureMeasure*> measureOf;
    for (const DraftPictureMeasure& m : measures)
        measureOf.emplace(std::make_pair(m.Element, m.Frame), &m);
    const auto measure = [&measureOf](int element, int frame) -> const DraftPictureMeasure* {
        const auto found = measureOf.find({element, frame});
        return found == measureOf.end() ? nullptr : found->second;
    };
    std::vector<PictureJob> jobs;
    for (size_t r = 0; r < records.size(); ++r) {
        ElementRecord& record = records[r];
        const int element = static_cast<int>(r) + 1;
        if (!record.IsLive())
            continue;
        if (record.Kind == KindPicture && !record.PictureBytes.empty()) {
            jobs.push_back(Job(element, 0, record.PictureBytes, measure(element, 0)));
            jobs.back().Record = &record;
        } else if (record.Kind == KindSegment) {
            for (size_t k = 0; k < record.SegmentFrames.size(); ++k) {
                AnimationFrame& picture = record.SegmentFrames[k];
                const int frame = static_cast<int>(k) + 1;
                if (picture.PictureBytes.empty())
                    continue;
                jobs.push_back(Job(element, frame, picture.PictureBytes, measure(element, frame)));
                jobs.back().Picture = &picture;
            }
        }
    }
    return jobs;
}

// Decodes the jobs side by side, none begun after a stop, and hands the bitmaps to their places
// on the calling thread. The reasons of those that did not decode are appended to `undecoded`.
void RunPictureJobs(std::vector<PictureJob>& jobs, const std::stop_token& stop,
                    std::vector<RefusedPicture>& undecoded) {
    platform::RunInParallel(jobs.size(), [&](size_t i) {
        if (stop.stop_requested())
            return;
        PictureJob& job = jobs[i];
        const std::string what = RefusedPictureName(job.Element, job.Frame);
        // A picture no reader measured (records made by hand) is measured here, once.
        TakenPicture taken =
            job.Measure != nullptr
                ? DecodeChargedPicture(job.Measure->Measured, job.Bytes, job.Measure->Charge, what, stop)
                : DecodeChargedPicture(platform::Measure(job.Bytes), job.Bytes, PictureCharge{}, what, stop);
        if (taken.Charge.Ok())
            job.Decoded = std::move(taken.Bitmap);
        else if (taken.Charge.Refusal != PictureRefusal::Stopped)
            job.Undecoded = std::move(taken.Charge.Message);
    });
    if (stop.stop_requested())
        return;
    for (PictureJob& job : jobs) {
        if (!job.Undecoded.empty())
            undecoded.push_back({job.Element, job.Frame, std::move(job.Undecoded), {}});
        // The image is a clone of the bitmap, sharing its pixels: nothing is copied.
        if (job.Record != nullptr)
            TakeElementPicture(*job.Record, std::move(job.Decoded));
        else if (job.Picture != nullptr)
            TakeFramePicture(*job.Picture, std::move(job.Decoded));
    }
}

} // namespace

std::vector<RefusedPicture> DecodeElementPictures(std::span<ElementRecord> records,
                                                  std::span<const DraftPictureMeasure> measures,
                                                  const std::stop_token& stop) {
    std::vector<PictureJob> jobs = ElementJobs(records, measures);
    std::vector<RefusedPicture> undecoded;
    RunPictureJobs(jobs, stop, undecoded);
    return undecoded;
}

bool DecodeDraftPictures(DraftDocument& document, const std::stop_token& stop) {
    std::vector<PictureJob> jobs;
    // The background, when it is shown, first: its reason comes first too.
    const auto back = std::find_if(document.PictureMeasures.begin(), document.PictureMeasures.end(),
                                   [](const DraftPictureMeasure& m) { return m.Element == 0; });
    const bool backShown =
        document.HasHeader && document.Header.FitMode > 0 && !document.BackPictureBytes.empty();
    if (backShown)
        jobs.push_back(
            Job(0, 0, document.BackPictureBytes, back == document.PictureMeasures.end() ? nullptr : &*back));
    std::vector<PictureJob> elements = ElementJobs(document.Elements, document.PictureMeasures);
    jobs.insert(jobs.end(), std::make_move_iterator(elements.begin()),
                std::make_move_iterator(elements.end()));
    RunPictureJobs(jobs, stop, document.UndecodedPictures);
    if (stop.stop_requested())
        return false;
    if (backShown)
        document.BackPicture = std::move(jobs.front().Decoded);
    document.PicturesDecoded = true;
    return true;
}

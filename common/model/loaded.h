// The process-wide list of loaded model images, keyed by the data file's
// path, and the accessors through which the rest of the core finds the
// feature of a setting and reads its type, default, option data and count.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/model/image.h"

namespace core {

// Key of a data-file path: the 8 characters that begin 12 before its end (the
// base name of an 8.3 file name). A path shorter than 12 characters is keyed
// on the whole path, so its image is shared as well instead of being lost.
inline constexpr int kLoadedKeyChars = 8;
inline constexpr int kLoadedKeyOffsetFromEnd = 12;

struct LoadedDescriptionEntry {
    LoadedDescriptionEntry* next;
    ModelDescriptionImage* image;
    WCHAR key[kLoadedKeyOffsetFromEnd];  // up to 11 characters for a short path
    std::uint32_t keyLength;
    std::uint32_t shortPath;             // 1: key is the whole (short) path
};

// Callers hold LockModelList (LoadModelDescription does).
LoadedDescriptionEntry* MakeLoadedEntry(ModelDescriptionImage* image, const WCHAR* path);
ModelDescriptionImage* FindLoadedDescription(const WCHAR* path);
// 1 when the image was entered, 0 when no entry could be made.
int AddLoadedDescription(ModelDescriptionImage* image, const WCHAR* path);
int LoadedDescriptionCount();
// Frees every entry and its image; the list is empty afterwards.
void FreeLoadedDescriptions();

// The in-process lock of the list and of the compiler's process-wide state.
// It is taken whatever the context's no-lock flag says (that flag only skips
// the cross-process mutex). Recursive.
void LockModelList();
void UnlockModelList();
// Takes the lock unless another thread holds it, without waiting: true when
// taken (let go with UnlockModelList), false while another thread holds it.
bool TryLockModelList();

// Feature accessors (the context's image; null image: no features).
FeatureNode* FindFeature(std::uint16_t settingId, const PrinterContext* ctx);
ExclusiveRow* FindFeatureExclusiveRow(std::uint16_t settingId, const PrinterContext* ctx);
// FindFeature, except for the custom-size settings 340 and 341: the first of
// their base features whose hide test fails while wdmInputFreeSizeType is 1.
FeatureNode* GetFeature(std::uint16_t settingId, PrinterContext* ctx);
// Flags: 1 hide test, 2 disable test.
inline constexpr int kOfferTestHidden = 1;
inline constexpr int kOfferTestDisabled = 2;
FeatureNode* FindOfferedFeature(std::uint16_t settingId, PrinterContext* ctx, int flags);
std::uint16_t GetFeatureType(std::uint16_t settingId, const PrinterContext* ctx);
std::uint16_t GetFeatureTypeRaw(std::uint16_t settingId, const PrinterContext* ctx);
std::int32_t GetFeatureDefault(std::uint16_t settingId, const PrinterContext* ctx);
// GetFeatureDefault for a run of settings, one after another (the model
// defaults of a context, about 2,000): a setting with a header slot finds its
// feature there, as FindFeature does; the features without a slot (the
// printer-level settings) are collected by one walk of the feature list
// rather than walked again for every setting that has none.
class FeatureDefaults {
public:
    explicit FeatureDefaults(const PrinterContext* ctx);
    std::int32_t Of(std::uint16_t settingId) const;

private:
    static constexpr int kKept = 64;
    struct Kept {
        std::uint16_t settingId;
        const FeatureNode* node;
    };
    const PrinterContext* ctx_;
    const ModelImageHeader* header_ = nullptr;
    Kept kept_[kKept];
    int count_ = 0;
    bool complete_ = true;  // false: more than kKept features lack a slot, FindFeature answers
};
// The default of a node (by the low byte of its type word).
std::int32_t FeatureNodeDefault(const FeatureNode* node);
// Option data; for a type with bit 0 set, *defaultIndex (optional) receives
// the default option's index.
void* GetFeatureData(std::uint16_t settingId, const PrinterContext* ctx, std::int16_t* defaultIndex);
// -1 without a feature; 0 for Boolean, Numeric and String; else the options.
int GetFeatureOptionCount(std::uint16_t settingId, const PrinterContext* ctx);
// -1 when the feature has no rule row; else 1 when the option is not offered.
int IsOptionNotOffered(std::uint16_t settingId, std::uint16_t option, PrinterContext* ctx);

}  // namespace core

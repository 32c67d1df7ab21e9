// vdlx api status PRINTER [ITEM] [--json], vdlx api set PRINTER ITEM VALUE... and vdlx
// api caps PRINTER [ITEM] [--json]: drive the driver's application interface
// as an outside program does, by loading Vimbar.dll from the printer-driver
// directory and calling its entry points.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exclude/include/vdlxapi.h"
#include "host/cli.h"
#include "host/text.h"
#include "host/vimbar_module.h"
#include "platform/win32.h"

namespace {

struct ItemName {
    uint32_t id;
    const char* name;
};
const ItemName kItemNames[] = {
    {1, "SettingsFile"},      {2, "InputTray"},       {3, "MediaType"},
    {4, "OutputTray"},        {5, "Color"},           {6, "Orientation"},
    {7, "PaperSize"},         {8, "OutPaperSize"},    {9, "Copies"},
    {10, "JobType"},          {11, "Scale"},          {12, "Cover"},
    {13, "MarkSheet"},        {14, "Nup"},            {15, "Duplex"},
    {16, "WatermarkDefinition"}, {17, "WatermarkSelect"}, {18, "MarginShift"},
    {19, "Sort"},             {20, "Staple"},         {21, "Punch"},
    {22, "OutputDirection"},  {23, "OutputOrderly"},  {24, "OutputWhitePaper"},
    {25, "Emulation"},        {26, "UserId"},         {27, "PrintArea"},
    {28, "PaperRotation"},    {29, "ActionMerge"},    {30, "ActionProof"},
    {31, "ActionSecurity"},   {32, "ActionStored"},   {33, "ActionOverlay"},
    {34, "Resolution"},       {35, "ColorPlanes"},    {38, "AdjustMode"},
    {39, "ColorMode"},        {40, "Brightness"},     {41, "Contrast"},
    {42, "Saturation"},       {43, "ColorBalance"},   {45, "A4Fit"},
    {46, "ColorRevision"},    {47, "HeaderFooter"},   {48, "EmfSpool"},
    {49, "ImagePrint"},       {50, "DriverInfo"},     {51, "Fold"},
    {52, "JobCompleteNotice"}, {53, "JobErrorNotice"}, {54, "AuthenticationState"},
    {55, "CopyGuard"},        {56, "Preset"},         {57, "PreviewPrint"},
    {58, "ManualTrayOrientation"}, {59, "UserAuthentication"}, {60, "AuthenticationMode"},
    {61, "LoadShare"},        {62, "IndexShift"},     {63, "TrayPaperRange"},
    {64, "BackCover"},        {65, "ReverseCover"},   {66, "CoverMedia"},
    {67, "Chapter"},          {68, "EdgeCorner"},     {69, "MarginOverlap"},
    {70, "Crops"},            {71, "CreepMargin"},    {72, "PaperFace"},
    {73, "PageSeparation"},   {74, "NearStandard"},   {75, "ReduceFont"},
    {76, "ActionPause"},      {77, "ActionSave"},     {78, "ActionPrintAndSave"},
    {79, "Folding"},          {80, "PerfectBind"},    {257, "AdjustObject"},
    {262, "QualityMacro"},    {263, "EcoColor"},      {264, "TonerSave"},
    {265, "ColorMatching"},   {266, "IcmType"},       {267, "IcmIntent"},
    {268, "PrinterSide"},     {269, "ColorMatchingMode"},
};

// Items whose value is a signed 16-bit word at offset 8 (per object kind).
bool IsShortValueItem(uint32_t item) {
    return item == 39 || item == 40 || item == 41 || item == 42 || item == 46 || item == 267 || item == 269;
}

// The capability items, their record forms and what they report.
enum class Form { Value, Values, Names24, Names64, Names260, Sizes, ShortPair, LongPair, Range };
struct CapsName {
    uint32_t id;
    Form form;
    const char* name;
};
const CapsName kCapsNames[] = {
    {1, Form::Value, "Interface"},                 {2, Form::Values, "PaperSources"},
    {3, Form::Names24, "PaperSourceNames"},        {4, Form::Values, "MediaTypes"},
    {5, Form::Names64, "MediaTypeNames"},          {6, Form::Values, "OutputTrays"},
    {7, Form::Names64, "OutputTrayNames"},         {8, Form::Value, "ColorPossible"},
    {9, Form::Value, "LandscapePossible"},         {10, Form::Values, "Papers"},
    {11, Form::Names64, "PaperNames"},             {12, Form::Sizes, "PaperSizes"},
    {13, Form::ShortPair, "MaxCustomSize"},        {14, Form::ShortPair, "MinCustomSize"},
    {15, Form::Values, "OutPaperSizes"},           {16, Form::Names64, "OutPaperSizeNames"},
    {17, Form::Value, "MaxCopies"},                {18, Form::Values, "PrintMethods"},
    {19, Form::Value, "ScalePossible"},            {20, Form::ShortPair, "MaxScale"},
    {21, Form::ShortPair, "MinScale"},             {22, Form::Value, "CoverPossible"},
    {23, Form::Value, "MarkPaperPossible"},        {24, Form::Value, "NupPossible"},
    {25, Form::Value, "DuplexPossible"},           {26, Form::Value, "MaxMarginOdd"},
    {27, Form::Value, "MinMarginOdd"},             {28, Form::Value, "MaxMarginEven"},
    {29, Form::Value, "MinMarginEven"},            {30, Form::Values, "StampKinds"},
    {31, Form::Value, "Watermark"},                {32, Form::Values, "StampNumbers"},
    {33, Form::Names64, "StampNames"},             {34, Form::Value, "ShiftMargin"},
    {35, Form::Value, "MaxShiftX"},                {36, Form::Value, "MinShiftX"},
    {37, Form::Value, "MaxShiftY"},                {38, Form::Value, "MinShiftY"},
    {39, Form::Values, "SortTypes"},               {40, Form::Values, "StapleTypes"},
    {41, Form::Values, "PunchTypes"},              {42, Form::Value, "OutputDirection"},
    {43, Form::Value, "OutputOrderly"},            {44, Form::Value, "OutputWhitePaper"},
    {45, Form::Values, "Emulations"},              {46, Form::Value, "UserId"},
    {47, Form::Values, "PrintAreas"},              {48, Form::Value, "PaperRotation"},
    {49, Form::Value, "JobBindingApp"},            {50, Form::Value, "HardDisk"},
    {51, Form::Value, "HardDisk2"},                {52, Form::Value, "StoredAction"},
    {53, Form::Value, "OverlayAction"},            {54, Form::Values, "Resolutions"},
    {55, Form::Value, "CmykPlanes"},               {56, Form::Values, "MarkPaperTypes"},
    {57, Form::Value, "Function57"},               {60, Form::Value, "AdjustMode"},
    {61, Form::Values, "ColorModes"},              {62, Form::Value, "Brightness"},
    {63, Form::Value, "Contrast"},                 {64, Form::Value, "Saturation"},
    {65, Form::Value, "ColorBalance"},             {66, Form::Values, "StapleTypesShown"},
    {67, Form::Values, "PunchTypesShown"},         {69, Form::Value, "A4Fit"},
    {70, Form::Value, "ColorRevision"},            {71, Form::Value, "HeaderFooterDate"},
    {72, Form::Value, "EmfSpool"},                 {73, Form::Value, "ImagePrint"},
    {74, Form::Value, "Level10"},                  {75, Form::Values, "FoldingKinds"},
    {76, Form::Value, "MaxSeparationCycle"},       {77, Form::Values, "TwoPlaneStampKinds"},
    {78, Form::Value, "StampOrder"},               {79, Form::Value, "HeaderFooterOrder"},
    {80, Form::Value, "JobCompleteNotice"},        {81, Form::Value, "JobErrorNotice"},
    {82, Form::Value, "Authentication"},           {83, Form::Value, "JobPasswordLength"},
    {84, Form::Value, "CopyGuard"},                {85, Form::Values, "Presets"},
    {86, Form::Names64, "PresetNames"},            {87, Form::Value, "Preview"},
    {88, Form::Value, "ManualTrayOrientation"},    {89, Form::Value, "AuthenticationMode"},
    {90, Form::Value, "UserNameLength"},           {91, Form::Value, "PasswordLength"},
    {92, Form::Values, "AuthenticationModes"},     {93, Form::Values, "LoadShares"},
    {94, Form::Value, "IndexRotation"},            {95, Form::Value, "Level13"},
    {96, Form::Value, "BackCover"},                {97, Form::Value, "ReverseCover"},
    {98, Form::Value, "CoverMedia"},               {99, Form::Value, "Chapters"},
    {100, Form::Value, "MaxChapters"},             {101, Form::Value, "NupLayout"},
    {102, Form::Value, "BookLayout"},              {103, Form::Values, "DuplexTypes"},
    {104, Form::Values, "DuplexTypesShown"},       {105, Form::Values, "NupTypesKind9"},
    {106, Form::Values, "NupTypesAllKinds"},       {107, Form::Values, "ColorValues"},
    {108, Form::Value, "EdgeCorner"},              {109, Form::Values, "CornerPositions"},
    {110, Form::Value, "MarginOverlap"},           {111, Form::Value, "Crops"},
    {112, Form::Value, "CreepMargin"},             {113, Form::Value, "MaxCreepInside"},
    {114, Form::Value, "MinCreepInside"},          {115, Form::Value, "MaxCreepOutside"},
    {116, Form::Value, "MinCreepOutside"},         {117, Form::Value, "PaperFace"},
    {118, Form::Value, "PageSeparation"},          {119, Form::Value, "NearStandard"},
    {120, Form::Value, "ReduceFont"},              {121, Form::Value, "PauseAction"},
    {122, Form::Value, "SaveAction"},              {123, Form::Value, "PrintAndSaveAction"},
    {124, Form::LongPair, "MaxCustomSize32"},      {125, Form::LongPair, "MinCustomSize32"},
    {126, Form::Value, "Folding"},                 {127, Form::Names260, "MediaTypeLongNames"},
    {128, Form::Value, "PerfectBinding"},          {129, Form::Values, "BodyPrint"},
    {130, Form::Values, "PerfectBindTrays"},       {131, Form::Range, "MaxAdjustVertical"},
    {132, Form::Range, "MinAdjustVertical"},       {133, Form::Range, "MaxAdjustHorizontal"},
    {134, Form::Range, "MinAdjustHorizontal"},     {135, Form::Range, "MaxCutHead"},
    {136, Form::Range, "MinCutHead"},              {137, Form::Range, "MaxCutTail"},
    {138, Form::Range, "MinCutTail"},              {139, Form::Range, "MaxCutFore"},
    {140, Form::Range, "MinCutFore"},              {141, Form::Range, "MaxCutWidth"},
    {142, Form::Range, "MinCutWidth"},             {143, Form::Range, "MaxCutAdjust"},
    {144, Form::Range, "MinCutAdjust"},            {257, Form::Value, "AdjustObject"},
    {258, Form::Value, "MaxBrightness"},           {259, Form::Value, "MinBrightness"},
    {260, Form::Value, "MaxContrast"},             {261, Form::Value, "MinContrast"},
    {262, Form::Value, "MaxSaturation"},           {263, Form::Value, "MinSaturation"},
    {264, Form::Value, "MaxRedBalance"},           {265, Form::Value, "MinRedBalance"},
    {266, Form::Values, "PrintMacros"},            {267, Form::Names64, "PrintMacroNames"},
    {268, Form::Values, "BalanceMacros"},          {269, Form::Names64, "BalanceMacroNames"},
    {270, Form::Value, "UserMacro"},               {271, Form::Values, "UserQualityMacros"},
    {272, Form::Names64, "UserQualityMacroNames"}, {273, Form::Value, "EcoColor"},
    {274, Form::Value, "TonerSavePage"},           {275, Form::Values, "TonerSaveValues"},
    {276, Form::Value, "ImageColorMatching"},      {277, Form::Values, "IcmTypes"},
    {278, Form::Values, "IcmIntents"},             {279, Form::Names64, "IcmIntentNames"},
    {280, Form::Value, "PrinterSide"},             {281, Form::Values, "ColorMatchingModes"},
    {282, Form::Names64, "ColorMatchingModeNames"}, {0x30000, Form::Value, "MachineColor"},
    {0x40000, Form::Value, "Special40000"},        {0x50000, Form::Value, "HeaderFooterLock"},
};

const CapsName* FindCapsName(const std::string& word) {
    if (!word.empty() && word.size() <= 6 && word.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
        for (const CapsName& c : kCapsNames)
            if (c.id == v) return &c;
        return nullptr;
    }
    if (word.size() > 2 && (word[0] == '0') && (word[1] == 'x' || word[1] == 'X')) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(word.c_str() + 2, &end, 16);
        if (end && *end == 0)
            for (const CapsName& c : kCapsNames)
                if (c.id == v) return &c;
        return nullptr;
    }
    for (const CapsName& c : kCapsNames)
        if (lstrcmpiA(c.name, word.c_str()) == 0) return &c;
    return nullptr;
}

std::string CapsIdText(uint32_t id) {
    if (id < 0x10000) return std::to_string(id);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", unsigned(id));
    return hex;
}

// The last error as text: only kept from interface level 9 on.
std::string ErrorText(int32_t code, int32_t level) {
    if (code < 0) return "no error code at interface level " + std::to_string(level);
    return "error " + std::to_string(code);
}

std::string ItemText(uint32_t id) {
    for (const ItemName& n : kItemNames)
        if (n.id == id) return std::to_string(id) + " " + n.name;
    return std::to_string(id);
}

// An item by number or by name (any case); 0 when unknown.
uint32_t ParseItem(const std::string& word) {
    if (!word.empty() && word.size() <= 3 && word.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
        if ((v >= 1 && v <= 80) || (v >= 257 && v <= 269)) return uint32_t(v);
        return 0;
    }
    for (const ItemName& n : kItemNames)
        if (lstrcmpiA(n.name, word.c_str()) == 0) return n.id;
    return 0;
}

bool ParseValue(const std::string& word, uint32_t* value) {
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *value = uint32_t(v);
    return true;
}

// The module's entry points, looked up by name.
struct Api {
    host::VimbarModule vimbar;
    VDLXDrvCheckAPIVerProc checkApiVer = nullptr;
    VDLXDrvEnableProc enable = nullptr;
    VDLXDrvInitProc init = nullptr;
    VDLXDrvGetStatusProc getStatus = nullptr;
    VDLXDrvSetStatusProc setStatus = nullptr;
    VDLXDrvGetLastErrorProc getLastError = nullptr;
    VDLXDrvDisableProc disable = nullptr;
    VDLXDrvGetCapsProc getCaps = nullptr;
    int32_t handle = 0;
    int32_t level = 0;

    ~Api() {
        if (handle && disable) disable(handle);
    }
    // Loads the module and opens a handle on the printer; "" or the error.
    std::string Open(const std::string& printer) {
        if (std::string error = vimbar.Load(); !error.empty()) return error;
        if (!vimbar.Find(&checkApiVer, VDLX_PROC_CHECK_API_VER) || !vimbar.Find(&enable, VDLX_PROC_ENABLE) ||
            !vimbar.Find(&init, VDLX_PROC_INIT) || !vimbar.Find(&getStatus, VDLX_PROC_GET_STATUS) ||
            !vimbar.Find(&setStatus, VDLX_PROC_SET_STATUS) || !vimbar.Find(&getLastError, VDLX_PROC_GET_LAST_ERROR) ||
            !vimbar.Find(&disable, VDLX_PROC_DISABLE))
            return "Vimbar.dll lacks an entry point of the application interface";
        vimbar.Find(&getCaps, VDLX_PROC_GET_CAPS);
        level = checkApiVer(printer.c_str());
        handle = enable(printer.c_str());
        if (!handle) return "cannot open printer '" + printer + "' through the application interface";
        VdlxApiInitInfo info{0, VDLXAPI_LEVEL_MAX};
        init(1, &info);
        return std::string();
    }
};

// The record of an item as text; "" when the item cannot be read.
std::string StatusText(Api& api, uint32_t item, const std::vector<uint8_t>* given = nullptr) {
    const int32_t size = api.getStatus(api.handle, item, nullptr, 0);
    if (size < 4) return std::string();
    std::vector<uint8_t> record(size_t(size), 0);
    // A record that names a file (item 1) is read with the caller's path.
    if (given) std::memcpy(record.data(), given->data(), std::min(record.size(), given->size()));
    if (api.getStatus(api.handle, item, record.data(), 0) < 0) return std::string();
    auto word = [&](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= record.size()) std::memcpy(&v, record.data() + at, 4);
        return v;
    };
    auto text = [&](size_t at, size_t n) {
        std::string t;
        for (size_t i = at; i < at + n && i < record.size() && record[i]; ++i)
            t += record[i] == '\r' ? std::string("\\r") : record[i] == '\n' ? std::string("\\n") : std::string(1, char(record[i]));
        return "'" + t + "'";
    };
    auto shorts = [&](size_t at) {
        int16_t v = 0;
        if (at + 2 <= record.size()) std::memcpy(&v, record.data() + at, 2);
        return std::to_string(v);
    };
    std::string t = "revision " + std::to_string(word(0));
    if (item == 7)
        t += ", paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else if (item == 8)
        t += ", output paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else if (item == 1)
        t += ", preset name " + text(264, 37) + ", comment " + text(301, 513);
    else if (item == 10 || item == 26) {
        if (item == 10) t += ", job type " + std::to_string(word(4));
        t += ", flags 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", unsigned(word(8)));
            return std::string(hex);
        }() + ", user ID " + text(12, 9);
        // Passwords are never shown.
        if (item == 10)
            t += ", owner " + text(31, 17) + ", document " + text(48, 17) + ", merge file " + text(65, 65) +
                 ", overlay " + text(130, 260);
    } else if (item == 16)
        t += ", kind " + std::to_string(word(4)) + ", position " + std::to_string(word(8)) + ", size " +
             std::to_string(word(36)) + ", angle " + std::to_string(word(40)) + ", text " + text(44, 33) + ", font " +
             text(77, 32) + ", file " + text(109, 263);
    else if (IsShortValueItem(item))
        t += ", value " + shorts(8) + ", text " + shorts(10) + ", line " + shorts(12) + ", image " + shorts(14);
    else if (item == 43)
        t += ", red " + shorts(8) + ", green " + shorts(10) + ", blue " + shorts(12) + ", text " + shorts(14) + " " +
             shorts(16) + " " + shorts(18) + ", line " + shorts(20) + " " + shorts(22) + " " + shorts(24) +
             ", image " + shorts(26) + " " + shorts(28) + " " + shorts(30);
    else if (item == 47) {
        t += ", parts " + std::to_string(word(4)) + ", font " + text(8, 32) + ", size " + std::to_string(word(40)) +
             ", date " + std::to_string(word(44)) + "/" + std::to_string(word(48)) + ", page " +
             std::to_string(word(52)) + "/" + std::to_string(word(56)) + ", string " + std::to_string(word(60)) + "/" +
             std::to_string(word(64)) + " " + text(68, 36);
        if (record.size() >= 108) t += ", order " + std::to_string(word(104));
    } else if (item == 50)
        t += ", sub-request " + std::to_string(word(4)) + ", driver version " + text(8, 32) + ", core version " +
             text(40, 260);
    else if (item == 55)
        t += ", mode " + std::to_string(word(4)) + ", colour " + std::to_string(word(8)) + ", density " +
             std::to_string(word(12)) + ", mask " + std::to_string(word(16)) + ", switch " + std::to_string(word(20)) +
             ", text " + text(24, 65) + ", font " + text(89, 35) + ", size " + std::to_string(word(124)) +
             ", style " + std::to_string(word(128)) + ", angle " + std::to_string(word(132)) + ", position " +
             std::to_string(word(136)) + ", pitch " + std::to_string(word(140)) + ", reverse " +
             std::to_string(word(144)) + ", effect " + std::to_string(word(148));
    else if (item == 56)
        t += ", preset " + std::to_string(word(816)) + ", name " + text(264, 37) + ", comment " + text(301, 513);
    else if (item == 63)
        t += ", tray " + std::to_string(word(4)) + ", paper " + std::to_string(word(8)) + ", orientation " +
             std::to_string(word(12)) + ", media " + std::to_string(word(16)) + ", lock " + std::to_string(word(20)) +
             ", orientation 1 width " + std::to_string(word(24)) + "-" + std::to_string(word(28)) + " length " +
             std::to_string(word(32)) + "-" + std::to_string(word(36)) + ", orientation 2 width " +
             std::to_string(word(40)) + "-" + std::to_string(word(44)) + " length " + std::to_string(word(48)) + "-" +
             std::to_string(word(52));
    else if (item == 67) {
        t += ", on " + std::to_string(word(4)) + ", chapters " + std::to_string(word(12)) + ", chapter " +
             std::to_string(word(16)) + ", first page " + std::to_string(word(20)) + ", kind " +
             std::to_string(word(24)) + ", tray " + std::to_string(word(28)) + ", print " + std::to_string(word(32));
        if (record.size() >= 40) t += ", last page " + std::to_string(word(36));
    } else if (item == 59 || item == 54 || item == 60)
        t += ", state " + std::to_string(word(4));
    else if (item == 80)
        t += ", on " + std::to_string(word(4)) + ", body " + std::to_string(word(8)) + ", position " +
             std::to_string(word(12)) + ", option " + std::to_string(word(16)) + ", size " + std::to_string(word(20)) +
             ", tray " + std::to_string(word(24)) + ", lengths " + std::to_string(int32_t(word(28))) + " " +
             std::to_string(int32_t(word(32))) + " " + std::to_string(int32_t(word(36))) + " " +
             std::to_string(int32_t(word(40))) + " " + std::to_string(int32_t(word(44))) + " " +
             std::to_string(int32_t(word(48))) + " " + std::to_string(int32_t(word(52)));
    else if (item == 51 || item == 58 || item == 62 || (item >= 64 && item <= 71) || item == 79 || item == 262 ||
             item == 264)
        t += ", values " + std::to_string(word(4)) + " " + std::to_string(word(8)) + " " + std::to_string(word(12)) +
             " " + std::to_string(word(16)) + ", on " + std::to_string(word(28));
    else if ((item >= 11 && item <= 21) || item == 28 || item == 35)
        t += ", values " + std::to_string(word(4)) + " " + std::to_string(word(8)) + " " + std::to_string(word(12)) +
             " " + std::to_string(word(16)) + ", on " + std::to_string(word(28));
    else
        t += ", value " + std::to_string(word(4));
    return t;
}

// A field of a record given on the command line: OFFSET=NUMBER (32-bit),
// OFFSET:TEXT (8-bit text); "" or the error.
struct Field {
    size_t offset;
    bool isText;
    uint32_t value;
    std::string text;
};
std::string ParseField(const std::string& word, Field* f) {
    const size_t cut = word.find_first_of("=:");
    if (cut == 0 || cut == std::string::npos || word.find_first_not_of("0123456789") != cut)
        return "'" + word + "' is not a whole number";
    f->offset = size_t(std::strtoul(word.substr(0, cut).c_str(), nullptr, 10));
    f->isText = word[cut] == ':';
    if (f->isText) {
        f->text = word.substr(cut + 1);
        return std::string();
    }
    if (!ParseValue(word.substr(cut + 1), &f->value)) return "'" + word.substr(cut + 1) + "' is not a whole number";
    return std::string();
}

int Status(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::FailUsage("api", "status");
    uint32_t only = 0;
    if (pos.size() >= 3 && !(only = ParseItem(pos[2]))) return host::Fail("api: unknown status item '" + pos[2] + "'");
    // Fields the record carries into the read (the tray of TrayPaperRange,
    // the preset of Preset, the sub-request of DriverInfo...).
    std::vector<uint8_t> given(1024, 0);
    size_t givenEnd = 0;
    for (size_t i = 3; i < pos.size(); ++i) {
        Field f{};
        if (std::string e = ParseField(pos[i], &f); !e.empty()) return host::Fail("api: " + e);
        const size_t need = f.isText ? f.text.size() + 1 : 4;
        if (f.offset < 4 || f.offset + need > given.size())
            return host::Fail("api: offset " + std::to_string(f.offset) + " lies outside a status record");
        if (f.isText) std::memcpy(given.data() + f.offset, f.text.c_str(), need);
        else std::memcpy(given.data() + f.offset, &f.value, 4);
        givenEnd = std::max(givenEnd, f.offset + need);
    }
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail("api: " + error);
    if (only) {
        given.resize(givenEnd);
        const std::string t = StatusText(api, only, givenEnd ? &given : nullptr);
        if (t.empty())
            return host::Fail("api: item " + ItemText(only) + " cannot be read (" +
                              ErrorText(api.getLastError(api.handle), api.level) + ")");
        std::printf("%s: %s\n", ItemText(only).c_str(), t.c_str());
        return 0;
    }
    const bool json = args.Has("--json");
    std::string out;
    if (json) out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"level\":" + std::to_string(api.level) + ",\"items\":[";
    else out = "printer " + pos[1] + ", interface level " + std::to_string(api.level) + "\n";
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 80; ++id) ids.push_back(id);
    for (uint32_t id = 257; id <= 269; ++id) ids.push_back(id);
    bool first = true;
    for (uint32_t id : ids) {
        const std::string t = StatusText(api, id);
        if (t.empty()) continue;
        if (json) {
            const std::string item = ItemText(id);
            const size_t space = item.find(' ');
            out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(id) + ",\"name\":" +
                   (space == std::string::npos ? std::string("null") : host::JsonString(item.substr(space + 1))) +
                   ",\"value\":" + host::JsonString(t) + "}";
        } else {
            out += ItemText(id) + ": " + t + "\n";
        }
        first = false;
    }
    if (json) out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int Set(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional({"--revision"});
    if (pos.size() < 4) return host::FailUsage("api", "set");
    const uint32_t item = ParseItem(pos[2]);
    if (!item) return host::Fail("api: unknown status item '" + pos[2] + "'");
    std::vector<uint32_t> values;
    std::vector<Field> fields;
    for (size_t i = 3; i < pos.size(); ++i) {
        uint32_t v = 0;
        const std::string& w = pos[i];
        if (w.find_first_of("=:") != std::string::npos && !w.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) {
            Field f{};
            if (std::string e = ParseField(w, &f); !e.empty()) return host::Fail("api: " + e);
            fields.push_back(f);
            continue;
        }
        // The per-object items take signed 16-bit values.
        if ((IsShortValueItem(item) || item == 43) && w.size() > 1 && w[0] == '-' && ParseValue(w.substr(1), &v) && v <= 32768) {
            values.push_back(uint32_t(-int32_t(v)));
            continue;
        }
        if (!ParseValue(w, &v)) return host::Fail("api: '" + w + "' is not a whole number");
        values.push_back(v);
    }
    // Record: the values at offsets 4, 8, ...; the paper items take the
    // revision that carries the values given (7: 1 or 2; 8: 1 to 3).
    const bool paper = item == 7 || item == 8;
    // Items whose records carry more than one value.
    const bool manyValues = item == 1 || item == 10 || (item >= 11 && item <= 21) || item == 26 || item == 28 ||
                        item == 35 || item == 43 || item == 47 || item == 50 || item == 51 || item == 55 ||
                        item == 58 || (item >= 64 && item <= 71) || item == 79 || item == 80 || item == 262 ||
                        item == 264;
    const size_t maxValues = paper ? 4 : manyValues ? 7 : 1;
    if (values.size() > maxValues || (paper && values.size() == 2))
        return host::Fail("api: item " + ItemText(item) +
                          (paper ? " takes SIZE [WIDTH LENGTH [ORIENTATION]]"
                                 : maxValues == 1 ? " takes one VALUE" : " takes at most 7 VALUEs"));
    uint32_t revision = 1;
    if (item == 7) revision = values.size() == 4 ? 2 : 1;
    if (item == 8) revision = values.size() == 4 ? 3 : values.size() == 3 ? 2 : 1;
    if (const std::string r = args.Option("--revision"); !r.empty()) {
        if (!ParseValue(r, &revision) || revision == 0 || revision > 3)
            return host::Fail("api: --revision takes 1, 2 or 3");
    }
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail("api: " + error);
    const int32_t size = api.getStatus(api.handle, item, nullptr, revision);
    std::vector<uint8_t> record(size_t(size > 32 ? size : 32), 0);
    std::memcpy(record.data(), &revision, 4);
    if (IsShortValueItem(item) || item == 43) {
        // Signed 16-bit values from offset 8 on.
        for (size_t i = 0; i < values.size(); ++i) {
            const uint16_t v = uint16_t(values[i]);
            std::memcpy(record.data() + 8 + 2 * i, &v, 2);
        }
    } else {
        for (size_t i = 0; i < values.size(); ++i) std::memcpy(record.data() + 4 + 4 * i, &values[i], 4);
    }
    for (const Field& f : fields) {
        const size_t need = f.isText ? f.text.size() + 1 : 4;
        if (f.offset < 4 || f.offset + need > record.size())
            return host::Fail("api: offset " + std::to_string(f.offset) + " lies outside the " +
                              std::to_string(record.size()) + "-byte record of item " + ItemText(item));
        if (f.isText) std::memcpy(record.data() + f.offset, f.text.c_str(), need);
        else std::memcpy(record.data() + f.offset, &f.value, 4);
    }
    const std::vector<uint8_t> given = record;
    uint8_t mask[VDLX_MASK_BYTES] = {};
    const int32_t result = api.setStatus(api.handle, item, record.data(), mask, VDLX_SET_MODE_NORMAL);
    if (result < 0)
        return host::Fail("api: the driver refused item " + ItemText(item) + " (" +
                          ErrorText(api.getLastError(api.handle), api.level) + ")");
    std::printf("result %d\n", result);
    if (item == 7 && values.size() >= 3) {
        uint32_t w = 0, l = 0;
        std::memcpy(&w, record.data() + 8, 4);
        std::memcpy(&l, record.data() + 12, 4);
        if (w != values[1] || l != values[2]) std::printf("record now: width %u, length %u\n", w, l);
    }
    std::string changed;
    std::vector<uint32_t> changedIds;
    for (uint32_t id = 1; id <= 512; ++id) {
        if (!VDLX_MASK_HAS(mask, id)) continue;
        changed += (changed.empty() ? "" : ", ") + ItemText(id);
        changedIds.push_back(id);
    }
    std::printf("changed items: %s\n", changed.empty() ? "none" : changed.c_str());
    for (uint32_t id : changedIds) {
        const std::string t = StatusText(api, id);
        std::printf("  %s: %s\n", ItemText(id).c_str(), t.empty() ? "(cannot be read)" : t.c_str());
    }
    const std::string now = StatusText(api, item, &given);
    if (!now.empty()) std::printf("%s: %s\n", ItemText(item).c_str(), now.c_str());
    return 0;
}

// ---- vdlx api caps --------------------------------------------------------------------

const char* FormName(Form f) {
    switch (f) {
    case Form::Value: return "value";
    case Form::Values: return "values";
    case Form::Names24:
    case Form::Names64:
    case Form::Names260: return "names";
    case Form::Sizes: return "sizes";
    case Form::ShortPair: return "short pair";
    case Form::LongPair: return "long pair";
    case Form::Range: return "range";
    }
    return "value";
}

int EntryBytes(Form f) {
    switch (f) {
    case Form::Values: return 4;
    case Form::Names24: return 24;
    case Form::Names64: return 64;
    case Form::Names260: return 260;
    case Form::Sizes: return 8;
    default: return 0;
    }
}

// One capability's answer: the result and the entries as text (numbers, or
// names as UTF-8 with text set).
struct CapsAnswer {
    int32_t result = 0;
    bool text = false;
    std::vector<std::string> entries;
    std::string problem;
};

CapsAnswer AskCaps(Api& api, const CapsName& c) {
    CapsAnswer a;
    auto word = [](const uint8_t* p) {
        int32_t v = 0;
        std::memcpy(&v, p, 4);
        return v;
    };
    auto half = [](const uint8_t* p) {
        int16_t v = 0;
        std::memcpy(&v, p, 2);
        return v;
    };
    const int bytes = EntryBytes(c.form);
    if (bytes == 0) {
        uint8_t small[8] = {};
        const bool buffered = c.form == Form::ShortPair || c.form == Form::LongPair || c.form == Form::Range;
        a.result = api.getCaps(api.handle, int32_t(c.id), buffered ? small : nullptr);
        if (a.result == -1) return a;
        if (c.form == Form::ShortPair) a.entries = {std::to_string(half(small)), std::to_string(half(small + 2))};
        if (c.form == Form::LongPair) a.entries = {std::to_string(word(small)), std::to_string(word(small + 4))};
        if (c.form == Form::Range) a.entries = {std::to_string(word(small))};
        return a;
    }
    const int32_t n = api.getCaps(api.handle, int32_t(c.id), nullptr);
    a.result = n;
    if (n <= 0) return a;
    if (n > 100000) {
        a.problem = "count " + std::to_string(n) + " is not believable";
        return a;
    }
    std::vector<uint8_t> buffer(size_t(n) * size_t(bytes), 0);
    a.result = api.getCaps(api.handle, int32_t(c.id), buffer.data());
    if (a.result <= 0) return a;
    const int32_t shown = a.result < n ? a.result : n;
    a.text = c.form == Form::Names24 || c.form == Form::Names64 || c.form == Form::Names260;
    for (int32_t i = 0; i < shown; ++i) {
        const uint8_t* p = buffer.data() + size_t(i) * size_t(bytes);
        if (a.text) {
            const char* t = reinterpret_cast<const char*>(p);
            a.entries.push_back(host::AnsiToUtf8(std::string_view(t, strnlen(t, size_t(bytes)))));
        } else if (c.form == Form::Sizes) {
            a.entries.push_back(std::to_string(word(p)) + "x" + std::to_string(word(p + 4)));
        } else {
            a.entries.push_back(std::to_string(uint32_t(word(p))));
        }
    }
    return a;
}

std::string CapsLine(const CapsName& c, const CapsAnswer& a, int32_t error, int32_t level) {
    std::string t = CapsIdText(c.id) + " " + c.name + ": ";
    if (a.result == -1) return t + "-1 (" + ErrorText(error, level) + ")";
    if (!a.problem.empty()) return t + a.problem;
    t += std::to_string(a.result);
    if (c.form == Form::ShortPair || c.form == Form::LongPair) {
        if (a.entries.size() == 2) t += " {" + a.entries[0] + ", " + a.entries[1] + "}";
    } else if (c.form == Form::Range) {
        if (!a.entries.empty()) t += " flag " + a.entries[0];
    } else if (!a.entries.empty()) {
        t += ":";
        for (size_t i = 0; i < a.entries.size(); ++i)
            t += std::string(i ? ", " : " ") + (a.text ? "\"" + a.entries[i] + "\"" : a.entries[i]);
    }
    return t;
}

std::string CapsJson(const CapsName& c, const CapsAnswer& a, int32_t error) {
    std::string o = "{\"id\":" + std::to_string(c.id) + ",\"name\":" + host::JsonString(c.name) +
                    ",\"form\":" + host::JsonString(FormName(c.form)) + ",\"result\":" + std::to_string(a.result);
    if (a.result == -1) o += ",\"error\":" + std::to_string(error);
    if (!a.problem.empty()) o += ",\"problem\":" + host::JsonString(a.problem);
    if (!a.entries.empty()) {
        o += ",\"entries\":[";
        for (size_t i = 0; i < a.entries.size(); ++i) {
            if (i) o += ",";
            if (a.text) o += host::JsonString(a.entries[i]);
            else if (c.form == Form::Sizes) {
                // Appended piece by piece: GCC 12 at -O3 misreads "[" + substr(...)
                // as an overlapping copy (-Wrestrict).
                const std::string& size = a.entries[i];
                const size_t x = size.find('x');
                o += '[';
                o.append(size, 0, x);
                o += ',';
                o.append(size, x + 1);  // without an x (never made so) both halves are the whole
                o += ']';
            } else o += a.entries[i];
        }
        o += "]";
    }
    return o + "}";
}

int Caps(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2 || pos.size() > 3) return host::FailUsage("api", "caps");
    const CapsName* only = nullptr;
    if (pos.size() == 3 && !(only = FindCapsName(pos[2])))
        return host::Fail("api: unknown capability item '" + pos[2] + "'");
    const bool json = args.Has("--json");
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail("api: " + error);
    if (!api.getCaps) return host::Fail("api: Vimbar.dll lacks VDLXDrvGetCaps");
    std::string out;
    if (json) out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"level\":" + std::to_string(api.level) + ",\"items\":[";
    else if (!only) out = "printer " + pos[1] + ", interface level " + std::to_string(api.level) + "\n";
    bool first = true;
    for (const CapsName& c : kCapsNames) {
        if (only && &c != only) continue;
        const CapsAnswer a = AskCaps(api, c);
        const int32_t code = a.result == -1 ? api.getLastError(api.handle) : 0;
        if (json) out += (first ? "" : ",") + CapsJson(c, a, code);
        else out += CapsLine(c, a, code, api.level) + "\n";
        first = false;
    }
    if (json) out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int RunApi(const host::Args& args) {
    auto pos = args.Positional({"--revision"});
    if (pos.empty()) return host::FailUsage("api");
    if (pos[0] == "status") return Status(args, pos);
    if (pos[0] == "set") return Set(args);
    if (pos[0] == "caps") return Caps(args, pos);
    return host::FailUsage("api", pos[0]);
}

}  // namespace

VDLX_COMMAND("api", "drive the driver's application interface (Vimbar.dll) as a program does",
             "usage: vdlx api status PRINTER [ITEM [OFFSET=NUMBER|OFFSET:TEXT]...] [--json]\n"
             "           every status item the printer offers with its value, or one item\n"
             "           (ITEM: a number, or a name such as PaperSize or Copies); fields put\n"
             "           into the record first say what to read (TrayPaperRange 4=TRAY,\n"
             "           Preset 816=N, DriverInfo 4=SUB-REQUEST, Chapter 16=N); --json (every\n"
             "           item): {printer, level, items: [{id, name, value}]}\n"
             "       vdlx api set PRINTER ITEM VALUE...\n"
             "           sets a status item under the driver's rules: prints the result, the\n"
             "           items the rules changed as well (the changed-items mask) and their\n"
             "           values; PaperSize and OutPaperSize take SIZE [WIDTH LENGTH [ORIENTATION]];\n"
             "           other items take the record's 32-bit words from offset 4 on; the per-object\n"
             "           items (ColorMode, Brightness, Contrast, Saturation, ColorRevision,\n"
             "           IcmIntent, ColorMatchingMode) one signed VALUE, ColorBalance three (red,\n"
             "           green, blue); OFFSET=NUMBER puts a 32-bit word and OFFSET:TEXT an 8-bit\n"
             "           text at a byte offset of the record (JobType, UserId, HeaderFooter,\n"
             "           CopyGuard, DriverInfo, UserAuthentication, Preset 816=N, SettingsFile\n"
             "           4:PATH); --revision N picks the record's revision\n"
             "       vdlx api caps PRINTER [ITEM] [--json]\n"
             "           every capability item with its answer (values, names, sizes, pairs,\n"
             "           ranges), or one item (ITEM: a number, 0x30000 and the like, or a name\n"
             "           such as PaperSources); --json: {printer, level, items: [{id, name,\n"
             "           form, result, error, entries}]}\n",
             RunApi,
             {{"status", "--json"}, {"set", "--revision="}, {"caps", "--json"}});

// Fixture of the chapter tests: an engine context whose page table holds the
// chapter dialog (page list, chapter list, tray list and Delete button, no
// windows), with the chapter list seeded directly and message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/rulemods/chapter_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_box_fixture.h"
#include "ui64/features/chapter_entry.h"

namespace chaptertest {

namespace sid = core::sid;

// One record to seed: page, tray, kind and print, plus a range text that defaults to empty and is
// copied into the record's range buffer.
struct Point {
    int page, tray, kind, print;
    const char16_t* range = u"";
};

class ChapterDialogTest : public enginetest::EngineBoxTest {
protected:
    // Builds a one-page table of four controls. Only the page edit and the tray choice are bound
    // to settings. The fifth slot of controls_ stays zeroed. The assert runs last, so a context
    // without the page setting stops the test before any helper uses controls_[0].setting.
    void SetUp() override {
        EngineBoxTest::SetUp();
        // A failed base setup may leave ctx_ unusable, so nothing here touches it.
        if (HasFatalFailure()) return;
        controls_[0].controlId = core::cid::kChapterEditPage;
        controls_[0].setting = core::FindContextSetting(ctx_, sid::wdmChapterPage);
        controls_[1].controlId = core::cid::kChapterList;
        controls_[2].controlId = core::cid::kChapterChoiceTray;
        controls_[2].setting = core::FindContextSetting(ctx_, sid::wdmChapterTray);
        controls_[3].controlId = core::cid::kChapterButtonDelete;
        page_.pageId = core::pid::kDialogChapter;
        page_.controls = controls_;
        page_.controlCount = 4;
        pages_.count = 1;
        pages_.items = &page_;
        ASSERT_NE(controls_[0].setting, nullptr);
    }
    // The chapter records are released before the base teardown, while ctx_ and its work area
    // still exist. The pointer is nulled so nothing later sees the freed block. The null checks
    // cover a setup that failed early.
    void TearDown() override {
        if (ctx_ && ctx_->workArea) {
            core::FreeMemory(ctx_->workArea->chapterRecords);
            ctx_->workArea->chapterRecords = nullptr;
        }
        EngineBoxTest::TearDown();
    }
    // Values go through 32 bits with sign extension: a stored 0xFFFFFFFF reads as -1, and Set(id,
    // -1) stores 0xFFFFFFFF.
    int64_t Get(uint16_t id) { return int64_t(int32_t(uint32_t(core::GetSettingValue(ctx_, id)))); }
    void Set(uint16_t id, int64_t v) { core::SetSettingValue(ctx_, id, core::SettingWord(uint32_t(int32_t(v)))); }
    // The maximum, tray maximum and count are set first, because the capacity and record lookups
    // follow them. The records are then written directly, without the add path. Each range is
    // zeroed before the copy of length × 2 bytes, so the terminator comes from the memset. An
    // ASSERT failing here returns only from Seed.
    void Seed(int max, int trayMax, const std::vector<Point>& points) {
        Set(sid::wdmChapterMax, max);
        Set(sid::wdmChapterTrayMax, trayMax);
        Set(sid::wdmChapterNum, int64_t(points.size()));
        ASSERT_EQ(core::GetChapterCapacity(ctx_), max);
        for (size_t i = 0; i < points.size(); ++i) {
            core::ChapterRecord* r = core::GetChapterRecord(ctx_, int(i));
            ASSERT_NE(r, nullptr);
            r->page = int16_t(points[i].page);
            r->tray = int16_t(points[i].tray);
            r->kind = uint8_t(points[i].kind);
            r->print = uint8_t(points[i].print);
            std::memset(r->range, 0, sizeof r->range);
            std::memcpy(r->range, points[i].range, std::char_traits<char16_t>::length(points[i].range) * 2);
        }
    }
    // Loads kind, tray and print into their settings and the text into the page edit's setting,
    // then lets AddChapterPages read them all and returns its result unchanged.
    uint16_t Add(const std::u16string& text, int kind, int tray, int print) {
        Set(sid::wdmChapterKind, kind);
        Set(sid::wdmChapterTray, tray);
        Set(sid::wdmChapterPrint, print);
        core::SetSettingText(ctx_, controls_[0].setting, text.c_str());
        return ui::AddChapterPages(ctx_);
    }
    std::vector<std::vector<int>> List() {
        std::vector<std::vector<int>> out;
        // Walks indexes from 0 until GetChapterRecord returns null, so the list's length is
        // whatever that lookup accepts.
        for (int i = 0; core::ChapterRecord* r = core::GetChapterRecord(ctx_, i); ++i)
            out.push_back({r->page, r->tray, r->kind, r->print});
        return out;
    }
    std::u16string Range(int i) {
        core::ChapterRecord* r = core::GetChapterRecord(ctx_, i);
        return r ? std::u16string(r->range) : u"<none>";
    }
    core::ControlDescriptor controls_[5]{};
    core::PageDescriptor page_{};
};

}  // namespace chaptertest

/*
 * Gathers the templates from the dialog headers into one constant table and hands it out as a
 * read-only view.
 */
#include "res/dialog_templates.h"

#include <array>

#include "res/dialog_100_version_box.h"
#include "res/dialog_102_main_window.h"
#include "res/dialog_130_options_window.h"
#include "res/dialog_131_judgement_page.h"
#include "res/dialog_132_clock_page.h"
#include "res/dialog_133_data_page.h"
#include "res/dialog_134_live_monitor.h"
#include "res/dialog_135_progress_window.h"
#include "res/dialog_136_history_window.h"
#include "res/dialog_140_live_chart.h"
#include "res/dialog_141_record_statistics.h"

namespace dz::res {
namespace {

// Kept in ascending id order by hand, as the header promises; a new entry also needs its include
// and a larger array size.
constexpr std::array<const DialogTemplate*, 11> kTemplates{
    &kVersionBoxTemplate,   &kMainWindowTemplate, &kOptionsWindowTemplate,  &kJudgementPageTemplate,
    &kClockPageTemplate,    &kDataPageTemplate,   &kLiveMonitorTemplate,    &kProgressWindowTemplate,
    &kHistoryWindowTemplate, &kLiveChartTemplate, &kRecordStatisticsTemplate,
};

}  // namespace

// The view points into static storage, so callers may keep it.
std::span<const DialogTemplate* const> DialogTemplates() { return kTemplates; }

}  // namespace dz::res

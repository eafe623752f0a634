// The warranty-end times file: the law of the warranty period taken from the
// individual warranty-end times of the products.
#pragma once

#include "core/data/data_file.h"
#include "core/state/analysis_state.h"
#include "core/state/main_form.h"

#include <string>

namespace tovimo {

// The memo's line when a new data file drops the warranty-end times loaded
// from `file` (its name): the new file's header gives the law again.
inline std::string WarrantyTimesDroppedLine(const std::string& file) {
    return "Времена окончания гарантии из файла «" + file +
           "» сброшены: закон гарантии теперь из нового файла данных (нормальный)";
}

// The chosen name as "X:\..name": the drive letter (or the first letter of the
// path on systems without drives), ":\.." and the file name without folder.
std::string WarrantyFileCaption(const std::string& path);

// Loads the file's bytes after it has been opened. Returns the final `uk`.
bool LoadWarrantyText(AnalysisState& st, MainForm& form, std::string_view bytes, const MessageFn& message);

// Opens and loads; a file that cannot be opened clears `uk` with the message
// "Указанный файл не существует".
bool LoadWarrantyFile(AnalysisState& st, MainForm& form, const std::string& path, const MessageFn& message);

} // namespace tovimo

// tovimo-cli forecast: how many failures a fleet will report under warranty,
// by model 3 fitted on the data file (or by one cause's model).
#include "cli/causes_output.h"
#include "cli/commands.h"
#include "cli/data_input.h"
#include "cli/output_status.h"
#include "core/data/warranty_file.h"
#include "core/fit/causes_table.h"
#include "core/fit/warranty_forecast.h"
#include "core/results/csv_export.h"
#include "core/state/run_inputs.h"

#include <iostream>

namespace tovimo::cli {

namespace {

// The cause index of a name in the ranked table, "Другие" included; 0 when none.
int CauseIndex(const AnalysisState& st, const std::string& name) {
    // The search starts at index 1, so 0 can stand for "not found". The first row whose name
    // matches wins.
    for (size_t k = 1; k < st.Vidy_otkazov.size(); ++k)
        if (st.Vidy_otkazov[k].Nazv_Prich == name) return static_cast<int>(k);
    return 0;
}

} // namespace

// Loads the data file and the optional warranty file, then applies the form's edits. It builds the
// forecast settings and model 3's settings from the options, then runs ForecastFromState. The exit
// status is kFileError, kUsage, kRunFailed or the CSV write status.
int RunForecast(const ForecastOptions& o) {
    AnalysisState st;
    MainForm form;
    std::vector<std::string> messages;
    if (!LoadCommandData(st, form, o.dataFile, messages)) return kFileError;
    if (o.warrantyFile && !LoadWarrantyOption(st, form, *o.warrantyFile, messages)) return kFileError;
    ReadRunEdits(st, form);
    const char sep = form.decimalSeparator;
    // --mean and --sd must be given together; giving only one of them is a usage error.
    if ((o.mean.has_value()) != (o.sd.has_value())) {
        std::cerr << "Закон гарантии нового парка задаётся двумя числами: --mean и --sd\n";
        return kUsage;
    }
    ForecastSettings f;
    if (o.fleet) f.fleet = *o.fleet;
    if (o.mean) {
        f.mean = *o.mean;
        f.sd = *o.sd;
    }
    // The units file is loaded into a separate state. Its warranty-end times become the new
    // fleet's law, and the law kind is set to empirical.
    if (o.unitsFile) {
        AnalysisState units;
        MainForm unitsForm;
        std::vector<std::string> unitMessages;
        if (!LoadWarrantyOption(units, unitsForm, *o.unitsFile, unitMessages)) return kFileError;
        f.law = WarrantyLawKind::Empirical;
        f.exitTimes = units.MasTGarant;
    }
    if (o.horizon) f.horizon = *o.horizon;
    if (o.extend) f.extend = *o.extend;
    f.step = o.step;
    f.level = o.level;
    // model 3's settings as analyze makes them from the same options
    RunInputs in = ReadRunInputs(form);
    LikelihoodSettings& s = in.likelihoodSettings;
    s.kMode = o.mleK == "free" ? LikelihoodKMode::Free : LikelihoodKMode::Once;
    // One --level serves both the forecast's intervals and model 3's bounds.
    s.level = o.level;
    if (o.law) s.law = *o.law == "empirical" ? WarrantyLawKind::Empirical : WarrantyLawKind::Normal;
    if (o.mleWindow) SetObservationEnd(in, *o.mleWindow);
    int cause = 0;
    if (o.cause) {
        cause = CauseIndex(st, *o.cause);
        if (cause == 0) {
            std::cerr << "Причины «" << *o.cause << "» нет в таблице причин файла\n";
            return kUsage;
        }
    }
    ForecastResult r;
    // An exception becomes a refusal, so it is printed and exits like one.
    try {
        r = ForecastFromState(st, s, cause, f, sep);
    } catch (const std::exception& e) {
        r.done = false;
        r.refusal = std::string("Прогноз не рассчитан: ") + e.what();
    }
    // JSON is printed even for a refused forecast. The refusal goes to the error stream only in
    // text mode.
    if (o.json) {
        nlohmann::json j = ForecastJson(r);
        if (o.cause) j["cause"] = *o.cause;
        std::cout << j.dump(1) << "\n";
    } else {
        if (o.cause) std::cout << "Причина: " << *o.cause << "\n";
        PrintForecast(std::cout, r, sep);
    }
    if (!r.done) {
        if (!o.json) std::cerr << r.refusal << "\n";
        return kRunFailed;
    }
    // CSV files are written only for a forecast that was done.
    if (!o.csvDir) return kDone;
    return WriteStatus([&] {
        for (const std::string& file : WriteCsvFiles({{"forecast.csv", ForecastCsv(r, sep)}}, *o.csvDir))
            std::cerr << file << "\n";
    });
}

} // namespace tovimo::cli

/*
 * Shows the program's name, version, licence, the libraries it runs with and the library code
 * built into it, each as a selectable label in a vertical layout with a close button. AddAboutMenu
 * adds a help menu whose action builds a new dialog on each trigger and runs it through
 * Ui().runDialog.
 */
#include "gui/windows/about_dialog.h"

#include "gui/platform/ui_seams.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/qtchartsversion.h>

#include <CLI/Version.hpp>
#include <boost/version.hpp>
#include <fmt/core.h>
#include <nlohmann/json_fwd.hpp>
#include <unicode/uversion.h>

namespace tovimo {

QString ProgramVersion() {
    return QStringLiteral(TOVIMO_VERSION);
}

// Qt's version comes from qVersion() and ICU's from u_getVersion at run time; Qt Charts and Boost
// come from the headers it was built with.
QStringList LibraryVersions() {
    UVersionInfo icu;
    u_getVersion(icu);
    // u_versionToString writes its text here; U_MAX_VERSION_STRING_LENGTH bounds it.
    char icuText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(icu, icuText);
    return {
        QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("Qt Charts %1").arg(QStringLiteral(QTCHARTS_VERSION_STR)),
        QStringLiteral("ICU %1").arg(QString::fromLatin1(icuText)),
        QStringLiteral("Boost %1.%2.%3")
            .arg(BOOST_VERSION / 100000)
            .arg(BOOST_VERSION / 100 % 1000)
            .arg(BOOST_VERSION % 100),
    };
}

// Every version here is read from a macro at build time.
QStringList CompiledInLibraries() {
    return {
        QStringLiteral("CLI11 %1 (BSD-3-Clause)").arg(QStringLiteral(CLI11_VERSION)),
        QStringLiteral("nlohmann/json %1.%2.%3 (MIT)")
            .arg(NLOHMANN_JSON_VERSION_MAJOR)
            .arg(NLOHMANN_JSON_VERSION_MINOR)
            .arg(NLOHMANN_JSON_VERSION_PATCH),
        QStringLiteral("Boost.Math, Boost.Random %1.%2.%3 (BSL-1.0)")
            .arg(BOOST_VERSION / 100000)
            .arg(BOOST_VERSION / 100 % 1000)
            .arg(BOOST_VERSION % 100),
        QStringLiteral("{fmt} %1.%2.%3 (MIT)")
            .arg(FMT_VERSION / 10000)
            .arg(FMT_VERSION / 100 % 100)
            .arg(FMT_VERSION % 100),
    };
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* layout = new QVBoxLayout(this);
    // Each label is owned by the dialog, can be selected with the mouse and is added below the
    // previous one; it is returned so the caller can change its font or wrapping.
    const auto line = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
        return l;
    };
    QLabel* title = line(QStringLiteral("ProgramName"),
                         QStringLiteral("Tovimo — анализ надежности по цензурированному ряду отказов"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    line(QStringLiteral("ProgramVersion"), QStringLiteral("Версия %1").arg(ProgramVersion()));
    // Only the licence line wraps; the library lists keep the line breaks of their text.
    line(QStringLiteral("ProgramLicence"),
         QStringLiteral("Лицензия: GNU General Public License версии 3 или более поздней (GPL-3.0-or-later). "
                        "Программа поставляется без каких-либо гарантий."))
        ->setWordWrap(true);
    line(QStringLiteral("Libraries"),
         QStringLiteral("Библиотеки:\n  %1").arg(LibraryVersions().join(QStringLiteral("\n  "))));
    line(QStringLiteral("CompiledInLibraries"),
         QStringLiteral("Включённый код библиотек:\n  %1\nИх уведомления и лицензии — в файле "
                        "/usr/share/doc/tovimo/copyright.")
             .arg(CompiledInLibraries().join(QStringLiteral("\n  "))));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("AboutClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void AddAboutMenu(QMainWindow* window) {
    QMenu* help = window->menuBar()->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction* about = help->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("AboutAction"));
    // A new dialog on the stack for each trigger, parented to the window and destroyed when the
    // lambda returns.
    QObject::connect(about, &QAction::triggered, window, [window] {
        AboutDialog dialog(window);
        Ui().runDialog(&dialog);
    });
}

} // namespace tovimo

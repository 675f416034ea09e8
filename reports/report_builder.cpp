/*
 * Assembles one report from a layout, the program's pictures and the station folder, then hands it
 * to WritePdfReport. chooseLayout takes the station's template or falls back to the built-in
 * layout with a notice. Pages that only the built-in layout has are appended, and pages whose
 * picture the program does not give are then dropped. The pictures are gathered from the program,
 * the station logo, a freshly drawn contrast history and station picture files, and the reason for
 * each gap becomes a notice. Values come from ReportValue through a lookup, and the notices are
 * both printed and returned.
 */
#include "reports/report_builder.h"

#include "reports/history_plot.h"
#include "reports/pdf_report_writer.h"
#include "reports/station_pictures.h"
#include "reports/template_reader.h"
#include "storage/station_file_error.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>

namespace korvane {

namespace {

constexpr const char* LogoFile = "logo.jpg";
constexpr const char* LogoPicture = "Picture2";
constexpr const char* HistoryPicture = "ContrastHistory";
// The history plot is printed 186 by 80 mm; at 300 dots an inch.
constexpr QSize HistoryPlotSize{2197, 945};

// The layouts the program carries are the shipped templates, compiled in.
QString builtInResource(ReportVersion version) {
    // The resource path is ":/reports/" followed by the template's file name, so the built-in
    // layout and the station template share one name.
    return QStringLiteral(":/reports/") + QString::fromStdString(TemplateFileName(version));
}

struct ChosenLayout {
    ReportTemplate layout;
    std::vector<std::string> notices;
};

// Only ReportTemplateError leads to the built-in fallback; any other exception from reading
// propagates to the caller. Either fallback carries one notice naming the template and the reason.
ChosenLayout chooseLayout(ReportVersion version, const std::string& station_dir) {
    const std::string name = TemplateFileName(version);
    const QString path =
        QDir(QString::fromStdString(station_dir)).filePath(QString::fromStdString(name));
    if (!QFile::exists(path)) {
        return {BuiltInLayout(version),
                {"Built-in layout: the template " + name + " is not in the station folder."}};
    }
    try {
        return {ReadReportTemplate(path.toStdString()), {}};
    } catch (const ReportTemplateError& error) {
        return {BuiltInLayout(version),
                {std::string("Built-in layout: the template cannot be used: ") + error.what()}};
    }
}

} // namespace

std::string TemplateFileName(ReportVersion version) {
    // Any version other than Basic maps to the zoom template.
    return version == ReportVersion::Basic ? "BasicReport1.json" : "ZoomReport1.json";
}

ReportTemplate BuiltInLayout(ReportVersion version) {
    QFile file(builtInResource(version));
    file.open(QIODevice::ReadOnly);
    // The resource path is passed along as the source name for the parser to use.
    return ParseReportTemplate(file.readAll(), builtInResource(version).toStdString());
}

std::vector<std::string> MakeReport(const ReportContext& context, const std::string& station_dir,
                                    const ProgramPictures& pictures, const std::string& pdf_path) {
    ChosenLayout chosen = chooseLayout(context.version, station_dir);
    // A reference into chosen, so later notices go into the same list that is printed and
    // returned.
    std::vector<std::string>& notices = chosen.notices;

    // Why each picture file that is there could not be used, by file name.
    std::map<std::string, std::string> refused;
    // Records each file's load error in refused and reports it as absent. A file that yields no
    // picture without an error gets no entry.
    const auto stationPicture = [&](const std::string& file) -> std::optional<QImage> {
        try {
            return LoadStationPicture(station_dir, file);
        } catch (const StationFileError& error) {
            refused[file] = error.what();
            return std::nullopt;
        }
    };
    // A file with no recorded error is described as not being in the station folder.
    const auto whyLeftOut = [&refused](const std::string& file) {
        const auto reason = refused.find(file);
        return reason != refused.end() ? reason->second : file + " is not in the station folder.";
    };

    // A station's own layout made before a page of the program's was added lacks it: the
    // built-in one is printed after the station's pages.
    if (!chosen.layout.pages.empty()) {
        // Only pages marked with only_with_picture are candidates; a built-in page is appended
        // when no station page carries the same key. A station layout with no pages gets nothing
        // appended.
        const std::vector<ReportPage>& own = chosen.layout.pages;
        for (const ReportPage& page : BuiltInLayout(context.version).pages) {
            const bool lacking =
                !page.only_with_picture.empty() &&
                std::none_of(own.begin(), own.end(), [&page](const ReportPage& station_page) {
                    return station_page.only_with_picture == page.only_with_picture;
                });
            if (lacking) {
                chosen.layout.pages.push_back(page);
            }
        }
    }
    // A page for a picture the program does not give now is left out whole.
    std::erase_if(chosen.layout.pages, [&pictures](const ReportPage& page) {
        if (page.only_with_picture.empty()) {
            return false;
        }
        const auto found = pictures.find(page.only_with_picture);
        return found == pictures.end() || found->second.isNull();
    });

    ReportPictures shown;
    // The program's pictures come first; the logo and the history plot below replace any program
    // picture with the same name.
    shown.by_name = pictures;
    if (std::optional<QImage> logo = stationPicture(LogoFile)) {
        shown.by_name[LogoPicture] = *logo;
    }
    // The history is always drawn, whether or not a page shows it.
    shown.by_name[HistoryPicture] = DrawContrastHistory(context.state.MeetWaarden, HistoryPlotSize);
    std::set<std::string> missing_names;
    std::set<std::string> missing_files;
    for (const ReportPage& page : chosen.layout.pages) {
        for (const ReportObject& object : page.objects) {
            if (object.kind != ReportObjectKind::Picture) {
                continue;
            }
            // Named pictures are only checked for presence. File pictures are loaded on their
            // first use, and a successful load is not repeated for later objects using the same
            // file.
            if (object.picture_file.empty()) {
                const auto found = shown.by_name.find(object.picture_name);
                if (found == shown.by_name.end() || found->second.isNull()) {
                    missing_names.insert(object.picture_name);
                }
            } else if (!shown.by_file.contains(object.picture_file)) {
                if (std::optional<QImage> picture = stationPicture(object.picture_file)) {
                    shown.by_file[object.picture_file] = *picture;
                } else {
                    missing_files.insert(object.picture_file);
                }
            }
        }
    }
    // The sets keep each missing name or file once, in sorted order. A missing logo is explained
    // by why logo.jpg failed to load.
    for (const std::string& name : missing_names) {
        notices.push_back(name == LogoPicture
                              ? "No logo: " + whyLeftOut(LogoFile)
                              : name + " left empty: the program has no such picture now.");
    }
    for (const std::string& file : missing_files) {
        notices.push_back("Picture file " + whyLeftOut(file));
    }

    const ReportValueLookup lookup = [&context](std::string_view name) {
        return ReportValue(context, name);
    };
    const std::string title =
        context.version == ReportVersion::Basic ? "Evaluation report" : "Zoom-focus report";
    // The notices are complete before writing, so the PDF prints the same list that is returned.
    WritePdfReport(chosen.layout, lookup, shown, notices, title, pdf_path);
    return notices;
}

} // namespace korvane

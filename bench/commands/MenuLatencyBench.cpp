// From a keystroke in the searchable menu's box to its item list painted with the result,
// on the real menu window over the real catalogue, on Qt's offscreen platform. Prints the
// median and p95 in milliseconds as JSON.
#include "CommandsBenchInputs.h"

#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/AppMainMenuForm.h"
#include "commands/SearchableMenuFrame.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    TfrmAppMainMenu& menu = TfrmAppMainMenu::Inst(catalogue);
    menu.ShowAtScreenPoint(nullptr, 50, 50, QString());
    QCoreApplication::processEvents();
    TfraSearchableMenu& frame = *menu.MenuFrame();
    bool refreshed = false;
    QObject::connect(&frame, &TfraSearchableMenu::itemsRefreshed,
                     [&refreshed] { refreshed = true; });

    std::vector<double> times;
    for (int round = 0; round < 11; ++round) {
        for (const QString& text : KeystrokeTexts()) {
            QElapsedTimer timer;
            timer.start();
            refreshed = false;
            frame.SearchBox()->setText(text);
            while (!refreshed)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            frame.ItemList()->viewport()->repaint();
            if (round > 0) // the first round warms up
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    const auto at = [&times](double aFraction) {
        return times[std::size_t(aFraction * double(times.size() - 1))];
    };
    const QJsonObject result{{QStringLiteral("keystrokes"), int(times.size())},
                             {QStringLiteral("medianMs"), at(0.5)},
                             {QStringLiteral("p95Ms"), at(0.95)}};
    std::fputs(QJsonDocument(result).toJson().constData(), stdout);
    TfrmAppMainMenu::FreeInst();
    return 0;
}

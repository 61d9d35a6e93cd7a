// Scenes of the software-update dialogs: the offer with and without notes, the download, and the
// outcome messages (verified and opened, a refused signature, nothing newer).
#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/shell/info/UpdateMessageDialog.h"
#include "Vantrel/shell/info/UpdateOfferDialog.h"
#include "Vantrel/shell/info/UpdateProgressDialog.h"
#include "tests/screenshots/Scene.h"

namespace vantrel::screenshots {

namespace {

// Builds the screenshot scenes for the update dialogs. Each scene pairs a name and a description
// with a callback, and no dialog exists until that callback is given a SceneContext. The callback
// makes one dialog from fixed sample data and hands it to showCentred, which sizes it, places it
// and gives it to the context for the crop. The two offer scenes share the sample update built
// here and differ only in its notes, while the outcome scenes take their text through
// updaterMessage.
AvailableUpdate release(QString notes)
{
    AvailableUpdate update;
    update.version = QStringLiteral("1.4.0");
    update.title = QStringLiteral("Vantrel 1.4.0");
    update.downloadUrl = QUrl(QStringLiteral("https://updates.example/Vantrel-1.4.0.tar.gz"));
    // The progress scene passes the same figure as its total but writes it out separately, so
    // change both together.
    update.length = 3'400'000;
    update.notes = std::move(notes);
    return update;
}

// Centred on the primary display's work area and cut out with its frame.
void showCentred(SceneContext &context, std::unique_ptr<QWidget> dialog)
{
    // The work area is converted to Qt's coordinates first, because the move below works in those.
    // This needs at least one screen in the context.
    const QRect area = DesktopCoordinates::toQt(context.screens.front().visibleFrame,
                                                context.platform.panelWindows.primaryRootFrame());
    // The size has to be settled before the move, since centring reads the width and height. In an
    // area 1920 wide starting at x 0, a dialog 400 wide goes to (1920 - 400) / 2 = 760.
    dialog->adjustSize();
    dialog->move(area.x() + (area.width() - dialog->width()) / 2, area.y() + (area.height() - dialog->height()) / 2);
    // Ownership leaves this function here, so nothing after this line may use the dialog.
    context.cropAround(QStringLiteral("window"), context.keep(std::move(dialog)), 24);
}

// The updater's own texts, as the program shows them.
QString updaterMessage(const char *key, const QStringList &arguments)
{
    // The key is a whole English sentence, and a placeholder such as %1$@ marks where the first
    // argument goes.
    return L10n::tr(QString::fromUtf8(key), arguments);
}

} // namespace

std::vector<Scene> updateDialogScenes()
{
    // A braced list copies its elements into the vector, so each callback must be copyable. One
    // that captured a ready-made unique_ptr dialog would not compile.
    return {
        {QStringLiteral("update-offer"), QStringLiteral("the offer of a newer release, with its plain-text notes"),
         [](SceneContext &context) {
             showCentred(context,
                         std::make_unique<UpdateOfferDialog>(
                             release(QStringLiteral("Faster application lists.\n\n- The launcher opens on the display "
                                                    "under the pointer.\n- Fixes for windows that were maximized.")),
                             QStringLiteral("1.2")));
         }},
        {QStringLiteral("update-offer-plain"), QStringLiteral("the offer of a release whose feed gives no notes"),
         [](SceneContext &context) {
             // The empty braces become an empty QString, so version and title match the scene
             // above and only the notes are absent.
             showCentred(context, std::make_unique<UpdateOfferDialog>(release({}), QStringLiteral("1.2")));
         }},
        {QStringLiteral("update-progress"), QStringLiteral("the download, 40% in, with Cancel"),
         [](SceneContext &context) {
             auto dialog = std::make_unique<UpdateProgressDialog>(QStringLiteral("1.4.0"));
             // 1,360,000 of 3,400,000 is the 40% named in the description. The progress is set
             // before the dialog is moved away, and so before it is measured.
             dialog->setProgress(1'360'000, 3'400'000);
             showCentred(context, std::move(dialog));
         }},
        {QStringLiteral("update-opened"), QStringLiteral("outcome: the release verified and opened"),
         [](SceneContext &context) {
             showCentred(context,
                         std::make_unique<UpdateMessageDialog>(
                             UpdateMessageKind::information,
                             updaterMessage("The update to Vantrel %1$@ was verified and opened.", {"1.4.0"})));
         }},
        {QStringLiteral("update-refused"), QStringLiteral("outcome: a download that is not signed with the key"),
         [](SceneContext &context) {
             showCentred(context, std::make_unique<UpdateMessageDialog>(
                                      UpdateMessageKind::error,
                                      updaterMessage("The downloaded update is not signed with Vantrel's key, so it "
                                                     "was not opened and was deleted.",
                                                     {})));
         }},
        {QStringLiteral("update-newest"), QStringLiteral("outcome of a check with nothing newer"),
         [](SceneContext &context) {
             // 1.2 is also the version the offer scenes pass beside the 1.4.0 release, which keeps
             // the scenes telling one story.
             showCentred(context, std::make_unique<UpdateMessageDialog>(
                                      UpdateMessageKind::information,
                                      updaterMessage("Vantrel %1$@ is the newest version.", {"1.2"})));
         }},
    };
}

} // namespace vantrel::screenshots

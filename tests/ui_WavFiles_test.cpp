// SPDX-License-Identifier: MIT
#include "ui/kit/WavFiles.h"

#include "QtPrint.h"
#include "support/WavFixture.h"
#include "ui/testing/UiApp.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
QStringList Strings(const std::vector<std::string>& v) {
    QStringList list;
    for (const std::string& s : v)
        list.append(QString::fromStdString(s));
    return list;
}
}  // namespace

TEST(WavFiles, DropAddsWavFilesAndFoldersOfThem) {
    CTempDir tmp;
    Bytes wav = MakeWav(1, 8000, 16, RampBytes(16));
    WriteBytes(tmp / "x.wav", wav);
    WriteBytes(tmp / "Y.Wav", wav);
    WriteBytes(tmp / "notes.txt", Bytes{'h', 'i'});
    QDir(QString::fromStdString(tmp.Path())).mkpath("folder/sub");
    QDir(QString::fromStdString(tmp.Path())).mkpath("folder/d.wav");  // a folder, not a file
    WriteBytes(tmp / "folder/b.WAV", wav);
    WriteBytes(tmp / "folder/A.wav", wav);
    WriteBytes(tmp / "folder/c.txt", wav);
    WriteBytes(tmp / "folder/sub/e.wav", wav);  // not directly inside

    auto url = [&](const char* psz) { return QUrl::fromLocalFile(QString::fromStdString(tmp / psz)); };
    QList<QUrl> drop = {url("x.wav"), url("notes.txt"), url("folder"), url("Y.Wav"),
                        QUrl("https://example.org/z.wav")};
    EXPECT_EQ(WavFilesFromDrop(drop),
              Strings({tmp / "x.wav", tmp / "folder/A.wav", tmp / "folder/b.WAV", tmp / "Y.Wav"}));
}

TEST(WavFiles, OpenDialogAsksForExistingWavFilesInAnyCase) {
    UiApp();
    CTempDir tmp;
    QWidget owner;
    auto dlg = MakeOpenWavDialog(&owner, QString::fromStdString(tmp.Path()));
    EXPECT_EQ(dlg->parentWidget(), &owner);
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dlg->defaultSuffix(), "wav");
    EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), QDir(QString::fromStdString(tmp.Path())).canonicalPath());
    ASSERT_EQ(dlg->nameFilters().size(), 1);

    // The one filter, shown as "*.wav", matches every spelling of the suffix
    // even where a desktop's dialog matches patterns case by case.
    QString strFilter = dlg->nameFilters().front();
    EXPECT_TRUE(strFilter.startsWith("*.wav "));
    QString strPattern = strFilter.section('(', 1).chopped(1);
    QRegularExpression re(QRegularExpression::wildcardToRegularExpression(strPattern));
    for (const char* psz : {"a.wav", "a.WAV", "a.Wav", "b.wAv"})
        EXPECT_TRUE(re.match(psz).hasMatch()) << psz;
    for (const char* psz : {"a.wave", "a.txt", "wav"})
        EXPECT_FALSE(re.match(psz).hasMatch()) << psz;
}

TEST(WavFiles, TheNameFieldGivesEveryNameInItsOrder) {
    const struct {
        const char* pszField;
        QStringList expected;
    } cases[] = {
        {"a.wav", {"/f/a.wav"}},
        {"c d.wav", {"/f/c d.wav"}},
        {"b", {"/f/b.wav"}},
        {"\"a\" \"/g/x1.wav\" \"c d.wav\" \"a\"", {"/f/a.wav", "/g/x1.wav", "/f/c d.wav", "/f/a.wav"}},
        {"\"sub/../e.WAV\" \"\"", {"/f/e.WAV"}},
        {"take.", {"/f/take."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszField);
        EXPECT_EQ(NamesInFileField(QString::fromUtf8(c.pszField), "/f", "wav"), c.expected);
    }
}

// Names as they stand in the folder: a quote inside a name, a file without
// an extension, and one beside its namesake with ".wav"; the suffix only
// where the name without it names nothing.
TEST(WavFiles, TheNameFieldTakesNamesAsTheyStandInTheFolder) {
    CTempDir dir;
    for (const char* psz : {"say \"hi\".wav", "notes", "notes.wav", "noext", "a.wav"})
        WriteBytes(dir / psz, {});
    const struct {
        const char* pszField;
        std::vector<std::string> expected;
    } cases[] = {
        {"say \"hi\".wav", {"say \"hi\".wav"}},
        {"notes", {"notes"}},
        {"noext", {"noext"}},
        {"nothere", {"nothere.wav"}},
        {"\"say \"hi\".wav\" \"notes\" \"a\"", {"say \"hi\".wav", "notes", "a.wav"}},
        {"\"a.wav\" \"nothere.wav\"  \"noext\"", {"a.wav", "nothere.wav", "noext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszField);
        QStringList expected;
        for (const std::string& s : c.expected)
            expected.append(QString::fromStdString(dir / s));
        EXPECT_EQ(NamesInFileField(QString::fromUtf8(c.pszField), QString::fromStdString(dir.Path()), "wav"), expected);
    }
}

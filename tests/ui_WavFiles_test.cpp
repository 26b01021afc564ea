// SPDX-License-Identifier: MIT
#include "ui/kit/WavFiles.h"

#include "QtPrint.h"
#include "res/Strings.h"
#include "ui/kit/Resources.h"
#include "support/WavFixture.h"
#include "ui/testing/UiApp.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Checks how sound files are chosen: from a drop, through the open dialog and its filters, and
// from the text of the dialog's name field. The drop test and the last name field test lay out
// real files in a temporary folder, because the result depends on what exists there. The lists are
// compared whole, so order and duplicates count as much as the names. This helper turns the drop
// test's expected paths into the QStringList that comparison needs.
QStringList Strings(const std::vector<std::string>& v) {
    QStringList list;
    for (const std::string& s : v)
        list.append(QString::fromStdString(s));
    return list;
}
}  // namespace

TEST(WavFiles, DropAddsSoundFilesAndFoldersOfThem) {
    CTempDir tmp;
    // One set of bytes serves nearly all the files, whatever their extension, so only names and
    // places can decide what is taken.
    Bytes wav = MakeWav(1, 8000, 16, RampBytes(16));
    WriteBytes(tmp / "x.wav", wav);
    WriteBytes(tmp / "Y.Wav", wav);
    WriteBytes(tmp / "z.FLAC", wav);  // taken by its name; the cut reads what it holds
    WriteBytes(tmp / "notes.txt", Bytes{'h', 'i'});
    // Makes folder as well as sub, before the files are written into them.
    QDir(QString::fromStdString(tmp.Path())).mkpath("folder/sub");
    QDir(QString::fromStdString(tmp.Path())).mkpath("folder/d.wav");  // a folder, not a file
    WriteBytes(tmp / "folder/b.WAV", wav);
    WriteBytes(tmp / "folder/A.wav", wav);
    WriteBytes(tmp / "folder/c.txt", wav);
    WriteBytes(tmp / "folder/a.aif", wav);
    WriteBytes(tmp / "folder/B.ogg", wav);
    // Only the last extension counts, so .flac in the middle does not make this a sound file.
    WriteBytes(tmp / "folder/c.flac.txt", wav);
    WriteBytes(tmp / "folder/sub/e.wav", wav);  // not directly inside

    auto url = [&](const char* psz) { return QUrl::fromLocalFile(QString::fromStdString(tmp / psz)); };
    QList<QUrl> drop = {url("x.wav"), url("notes.txt"), url("folder"), url("Y.Wav"), url("z.FLAC"),
                        QUrl("https://example.org/z.wav")};
    // The order of the drop is kept, and a folder is replaced in its place by the sound files
    // directly inside it, sorted without regard to case: a.aif, A.wav, B.ogg, b.WAV. Sorting by
    // character code would put A.wav and B.ogg first. The text files, the web address and the
    // folder named d.wav are left out.
    EXPECT_EQ(SoundFilesFromDrop(drop), Strings({tmp / "x.wav", tmp / "folder/a.aif", tmp / "folder/A.wav",
                                                 tmp / "folder/B.ogg", tmp / "folder/b.WAV", tmp / "Y.Wav",
                                                 tmp / "z.FLAC"}));
}

TEST(WavFiles, OpenDialogAsksForExistingSoundFilesInAnyCase) {
    // Qt needs its application object before the first widget, here owner.
    UiApp();
    CTempDir tmp;
    QWidget owner;
    auto dlg = MakeOpenSoundDialog(&owner, QString::fromStdString(tmp.Path()));
    EXPECT_EQ(dlg->parentWidget(), &owner);
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dlg->defaultSuffix(), "wav");
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one folder differ.
    EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), QDir(QString::fromStdString(tmp.Path())).canonicalPath());
    EXPECT_EQ(dlg->nameFilters(), SoundFileFilters());
}

// Each filter, by its shown name, and what its patterns match: every
// spelling of its extensions, even where a desktop's dialog matches patterns
// case by case, and nothing else.
TEST(WavFiles, TheFiltersAreEveryFormatThenWavThenEachOther) {
    // The rows stand in the order of the filters and are matched to them by index, so a new or
    // moved filter needs its row at the same place.
    const struct {
        const char* pszShown;
        std::vector<const char*> matched, unmatched;
    } kCases[] = {
        {"audio files",
         {"a.wav", "a.WAV", "a.rf64", "a.Bw64", "a.flac", "a.aif", "a.AIFC", "a.w64", "a.caf", "a.ogg", "a.OGA",
          "a.opus", "a.mP3"},
         {"a.wave", "a.txt", "flac", "a.mp4"}},
        {"*.wav", {"a.wav", "a.WAV", "a.Wav", "b.wAv"}, {"a.wave", "a.txt", "wav", "a.flac", "a.rf64"}},
        {"*.flac", {"a.flac", "a.FLAC", "a.fLaC"}, {"a.fla", "a.wav"}},
        {"*.aif *.aiff *.aifc", {"a.aif", "a.AIFF", "a.aifC"}, {"a.aiffx", "a.flac"}},
        {"*.w64", {"a.w64", "a.W64"}, {"a.wav"}},
        {"*.caf", {"a.CAF"}, {"a.wav"}},
        {"*.ogg *.oga", {"a.ogg", "a.Oga"}, {"a.opus"}},
        {"*.opus", {"a.OPUS"}, {"a.ogg"}},
        {"*.mp3", {"a.MP3"}, {"a.mp4"}},
    };
    const QStringList filters = SoundFileFilters();
    // Fatal, since the loop below uses the same index for both lists.
    ASSERT_EQ(filters.size(), static_cast<qsizetype>(std::size(kCases)));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        SCOPED_TRACE(c.pszShown);
        const QString& strFilter = filters[static_cast<qsizetype>(i)];
        EXPECT_EQ(strFilter.section(" (", 0, 0), QString::fromUtf8(c.pszShown));
        // Takes what follows the first parenthesis, drops the closing one and splits at spaces:
        // "name (p1 p2)" gives p1 and p2.
        const QStringList patterns = strFilter.section('(', 1).chopped(1).split(' ');
        auto matches = [&patterns](const char* psz) {
            return std::any_of(patterns.begin(), patterns.end(), [psz](const QString& strPattern) {
                // The expression made from a wildcard is anchored, so "*.wav" does not match
                // "a.wave". It is also case-sensitive, so the patterns themselves must cover
                // spellings such as "a.mP3".
                return QRegularExpression(QRegularExpression::wildcardToRegularExpression(strPattern))
                    .match(QString::fromUtf8(psz))
                    .hasMatch();
            });
        };
        for (const char* psz : c.matched)
            EXPECT_TRUE(matches(psz)) << psz;
        for (const char* psz : c.unmatched)
            EXPECT_FALSE(matches(psz)) << psz;
    }
    EXPECT_EQ(filters[1], LoadStringResource(IDS_WAV_FILTER));
}

TEST(WavFiles, TheNameFieldGivesEveryNameInItsOrder) {
    // Without quotes around it the whole field is one name, spaces included; with them it is a
    // list. Relative names are put under /f, "/g/x1.wav" stays absolute, "sub/.." is folded away,
    // an empty name is skipped and a repeated one is kept. "b" gets the suffix, while "take." with
    // its bare dot does not.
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
    // The files are empty, as only their names matter.
    for (const char* psz : {"say \"hi\".wav", "notes", "notes.wav", "noext", "a.wav"})
        WriteBytes(dir / psz, {});
    // "notes" stays as it is although notes.wav exists too, since a file of exactly that name is
    // there. "a" names nothing, so it becomes a.wav. In the quoted list the quotes around hi do
    // not end the name; two spaces between names do no harm.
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
        // The rows give bare names; the function returns full paths, so the folder is put before
        // each.
        QStringList expected;
        for (const std::string& s : c.expected)
            expected.append(QString::fromStdString(dir / s));
        EXPECT_EQ(NamesInFileField(QString::fromUtf8(c.pszField), QString::fromStdString(dir.Path()), "wav"), expected);
    }
}

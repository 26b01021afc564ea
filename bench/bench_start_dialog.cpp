// SPDX-License-Identifier: MIT
// bench_start's yardstick: a minimal Qt 6 dialog, a label and a button, that
// links Qt Widgets alone. Prints its first paint's time and its resident
// memory once idle (StartProbe.h), then ends.
//
//   start_dialog [WIDTH HEIGHT]
//
// With a size, the dialog is shown that large: the same pixels as a window
// of that size, to paint and to keep.
#include "bench/StartProbe.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CStartProbe probe;
    QDialog dialog;
    auto* pLayout = new QVBoxLayout(&dialog);
    pLayout->addWidget(new QLabel(QStringLiteral("Hello"), &dialog));
    pLayout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    if (argc > 2)
        dialog.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    dialog.show();
    return QApplication::exec();
}

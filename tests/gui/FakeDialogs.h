#pragma once

#include "gui/Dialogs.h"

#include <QPrinter>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace kavro::test {

// Answers the program's questions and file dialogs from queues the test fills, and keeps
// every box shown so the test can check captions, texts, buttons and icons.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString caption, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };

    std::deque<QMessageBox::StandardButton> answers; // for questions; Ok when empty
    std::deque<std::optional<FileChoice>> files;     // for file dialogs; cancel when empty
    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;
    bool printerSetupAnswer = true;
    int printerSetups = 0;
    bool choosePrinterAnswer = true;
    std::vector<QString> printDialogFiles; // the printer's output file as each print dialog opened
    int beeps = 0;

    QMessageBox::StandardButton message(QWidget*, const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButton defaultButton) override {
        shown.push_back({caption, text, buttons, icon, defaultButton});
        if (answers.empty())
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<FileChoice> saveFile(QWidget*, const FileRequest& request) override {
        return nextFile(request);
    }
    std::optional<FileChoice> openFile(QWidget*, const FileRequest& request) override {
        return nextFile(request);
    }
    bool printerSetup(QWidget*, QPrinter&) override {
        ++printerSetups;
        return printerSetupAnswer;
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override {
        printDialogFiles.push_back(printer.outputFileName());
        return choosePrinterAnswer;
    }
    void beep() override { ++beeps; }

    QStringList texts() const {
        QStringList out;
        for (const auto& s : shown)
            out << s.text;
        return out;
    }

private:
    std::optional<FileChoice> nextFile(const FileRequest& request) {
        fileRequests.push_back(request);
        std::optional<FileChoice> choice;
        if (!files.empty()) {
            choice.swap(files.front());
            files.pop_front();
        }
        return choice;
    }
};

} // namespace kavro::test

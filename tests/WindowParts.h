/*
 * Gives tests typed pointers to a window's children by object name. Each PART field calls find in
 * its initializer, which uses QObject::findChild with the field's own name, so a child that is
 * missing or of another type gives null. The pointers are fixed at construction: a child created
 * or renamed later is not seen. The struct holds only a reference, so the window must outlive it.
 */
#pragma once

#include "timing/Timer.h"
#include "ui/CountLabel.h"
#include "ui/FramePicture.h"
#include "ui/LinkLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

// The parts of a window as its layouts name them, found by name: the
// windows keep their forms to themselves. A part a window lacks is null.
struct WindowParts {
    explicit WindowParts(const QWidget& w) : window(w) {}

    // findChild searches the whole subtree by default, not only direct children.
    template <typename T> T* find(const char* name) const { return window.findChild<T*>(QString::fromLatin1(name)); }

    // Members initialize in declaration order, and every PART initializer reads window through
    // find, so this reference must stay declared above them.
    const QWidget& window;
// Each use becomes a const pointer member with a default initializer. #name turns the field's name
// into the object name searched, so a field and its layout name must match exactly.
#define PART(Type, name) Type* const name = find<Type>(#name);
    // The main window's pages.
    PART(QTabWidget, pages)
    PART(QWidget, settingsPage)
    PART(QWidget, aboutPage)
    PART(QHBoxLayout, aboutLayout)
    PART(QGroupBox, chimeGroup)
    PART(QCheckBox, hourChime)
    PART(QCheckBox, halfHourChime)
    PART(QGroupBox, secondsGroup)
    PART(QLabel, secondsCountCaption)
    PART(ui::CountLabel, secondsCount)
    PART(QLabel, secondsEditCaption)
    PART(QLineEdit, secondsEdit)
    PART(QRadioButton, lastFiveSeconds)
    PART(QRadioButton, lastTenSeconds)
    PART(QCheckBox, secondsLoop)
    PART(QPushButton, secondsStart)
    PART(QGroupBox, minutesGroup)
    PART(QLabel, minutesCountCaption)
    PART(ui::CountLabel, minutesCount)
    PART(QLabel, minutesEditCaption)
    PART(QLineEdit, minutesEdit)
    PART(QRadioButton, lastFiveMinutes)
    PART(QRadioButton, lastTenMinutes)
    PART(QCheckBox, minutesLoop)
    PART(QPushButton, minutesStart)
    PART(QPlainTextEdit, helpText)
    PART(QFrame, aboutPanel)
    PART(QLabel, productName)
    PART(QLabel, versionLabel)
    PART(QLabel, contactLabel)
    PART(ui::LinkLabel, studioLink)
    PART(ui::LinkLabel, webLink)
    PART(timing::Timer, secondsTimer)
    PART(timing::Timer, chimeTimer)
    PART(timing::Timer, minutesTimer)
    // The frame every skinned window has.
    PART(ui::FramePicture, leftEdge)
    PART(ui::FramePicture, rightEdge)
    PART(ui::FramePicture, activeTitleLeft)
    PART(ui::FramePicture, activeTitleCenter)
    PART(ui::FramePicture, activeTitleRight)
    PART(QWidget, titleBar)
    PART(QLabel, captionLabel)
    PART(ui::FramePicture, titleCenter)
    PART(ui::FramePicture, titleRight)
    PART(ui::FramePicture, titleLeft)
    PART(ui::FramePicture, controlBox)
    PART(ui::FramePicture, topEdge)
    PART(ui::FramePicture, minimizeButton)
    PART(ui::FramePicture, restoreButton)
    PART(ui::FramePicture, maximizeButton)
    PART(ui::FramePicture, closeButton)
    PART(QWidget, bottomBar)
    PART(ui::FramePicture, bottomLeft)
    PART(ui::FramePicture, bottomCenter)
    PART(ui::FramePicture, bottomRight)
#undef PART
};

// Returns a fresh lookup. Build it after the window's form is set up, because it never looks
// again.
inline WindowParts parts(const QWidget& window) { return WindowParts(window); }

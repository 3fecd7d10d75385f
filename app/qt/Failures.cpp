#include "Failures.h"

#include "SaveScenario.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>

QString WithFullStop(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString TitleFromPath(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle() {
    return TitleFromPath(QCoreApplication::applicationFilePath());
}

QString WindowCaption(const QString& title) {
    return title + QString(30, u' ') + QStringLiteral("Build 1, Launchpad Works, Kestrel, 2026");
}

QString StartupFailureText(const QString& typeName, const QString& module, std::uintptr_t address,
                           const QString& message) {
    const QString hexAddress = QStringLiteral("%1").arg(
        static_cast<qulonglong>(address & 0xffffffffu), 8, 16, QLatin1Char('0'));
    const QString stop =
        !message.isEmpty() && !message.endsWith(u'.') ? QStringLiteral(".") : QString();
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
        .arg(typeName, module, hexAddress.toUpper(), message, stop);
}

QString CurrentFailureMessage() {
    try {
        throw;
    } catch (const CommandError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

QString ReadableTypeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && readable ? readable.get() : type.name());
}

QString CurrentFailureTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? ReadableTypeName(*type) : QStringLiteral("unknown");
}

void ShowCommandFailure(QWidget* window, const QString& message) {
    // A control that still holds the mouse would keep it through the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), WithFullStop(message),
                    QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText); // a typed path may look like markup
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Not every window system hands the activation back when the box goes.
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
}

#pragma once

#include "Theme/BrandIdentity.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// `BrandIdentity` in QML: the name, tagline, version and feedback address that
// the sidebar and the about page show.
class BrandIdentitySingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandIdentity)
    QML_SINGLETON
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString tagline READ tagline CONSTANT)
    Q_PROPERTY(QString marketingVersion READ marketingVersion CONSTANT)
    Q_PROPERTY(QString feedbackEmail READ feedbackEmail CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QString appName() const { return BrandIdentity::appName; }
    [[nodiscard]] QString tagline() const { return BrandIdentity::tagline; }
    [[nodiscard]] QString marketingVersion() const { return BrandIdentity::marketingVersion; }
    [[nodiscard]] QString feedbackEmail() const { return BrandIdentity::feedbackEmail; }
};

// `BrandLinks` in QML: each call hands one fixed page, or the feedback mail, to
// the desktop. When nothing takes it (no browser or mail program; known once the
// opener has answered), the address is kept for a notice that lets the user copy
// it, until dismissed or another link is opened.
class BrandLinksSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandLinks)
    QML_SINGLETON
    // The page or mail address that could not be opened; empty when none.
    Q_PROPERTY(QString unopenedAddress READ unopenedAddress NOTIFY unopenedAddressChanged)
public:
    using QObject::QObject;
    Q_INVOKABLE void openHome() { openLink(BrandLinks::home); }
    Q_INVOKABLE void openFeatures() { openLink(BrandLinks::features); }
    Q_INVOKABLE void openDownload() { openLink(BrandLinks::download); }
    Q_INVOKABLE void openChangelog() { openLink(BrandLinks::changelog); }
    Q_INVOKABLE void openSupport() { openLink(BrandLinks::support); }
    Q_INVOKABLE void openPrivacy() { openLink(BrandLinks::privacy); }
    Q_INVOKABLE void openTerms() { openLink(BrandLinks::terms); }
    // Any other page of the interface, by its address.
    Q_INVOKABLE void openAddress(const QString &address) { openLink(QUrl(address), address); }
    Q_INVOKABLE void openFeedbackMail(const QString &extraBody)
    {
        openLink(BrandLinks::feedbackMailUrl(extraBody), BrandIdentity::feedbackEmail);
    }

    [[nodiscard]] QString unopenedAddress() const { return m_unopened; }
    Q_INVOKABLE void dismissNotice() { setUnopened(QString()); }
    // Puts the unopened address on the clipboard.
    Q_INVOKABLE void copyUnopenedAddress() const
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard && !m_unopened.isEmpty())
            clipboard->setText(m_unopened);
    }

Q_SIGNALS:
    void unopenedAddressChanged();

private:
    // The answer of the latest link alone counts: one still being opened when
    // another is asked for says nothing any more.
    void openLink(const QUrl &url, const QString &address = {})
    {
        const quint64 ticket = ++m_ticket;
        const QString shown = address.isEmpty() ? url.toString() : address;
        BrandLinks::open(url, this, [this, ticket, shown](bool done) {
            if (ticket == m_ticket)
                setUnopened(done ? QString() : shown);
        });
    }
    void setUnopened(const QString &address)
    {
        if (address == m_unopened)
            return;
        m_unopened = address;
        Q_EMIT unopenedAddressChanged();
    }

    QString m_unopened;
    quint64 m_ticket = 0;
};

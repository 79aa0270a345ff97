#pragma once

#include "Theme/BrandIdentity.h"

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
// the desktop.
class BrandLinksSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandLinks)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void openHome() const { BrandLinks::openHome(); }
    Q_INVOKABLE void openFeatures() const { BrandLinks::openFeatures(); }
    Q_INVOKABLE void openDownload() const { BrandLinks::openDownload(); }
    Q_INVOKABLE void openChangelog() const { BrandLinks::openChangelog(); }
    Q_INVOKABLE void openSupport() const { BrandLinks::openSupport(); }
    Q_INVOKABLE void openPrivacy() const { BrandLinks::openPrivacy(); }
    Q_INVOKABLE void openTerms() const { BrandLinks::openTerms(); }
    Q_INVOKABLE void openFeedbackMail(const QString &extraBody) const { BrandLinks::openFeedbackMail(extraBody); }
};

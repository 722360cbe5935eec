"""Checks a release's winget manifest against the program it names.

usage: check_winget_manifest.py DIR ID URL PROGRAM PRODUCT_H EXITCODES_HPP TEXTS_HPP LOCALE_JSON

DIR holds the four files for package ID; PROGRAM is the setup program in dist/, PRODUCT_H the
build's generated header (version, publisher), EXITCODES_HPP the program's exit codes, whose
comments name the winget response of each, TEXTS_HPP the program's texts (the zh-CN description is
the welcome page's), LOCALE_JSON the en-US locale file's texts as given to the release (every other
optional locale key must be absent). Prints every mismatch; exits 1 if there is one.
"""
import hashlib
import json
import os
import re
import sys

import yaml

folder, package_id, url, program, product_h, exitcodes_hpp, texts_hpp, locale_json = sys.argv[1:9]
problems = []


def expect(what, got, want):
    if got != want:
        problems.append(f"{what}: {got!r}, expected {want!r}")


define = dict(re.findall(r'^#define (ORVIK_\w+) "(.*)"$', open(product_h, encoding="utf-8").read(), re.M))
version, publisher = define["ORVIK_VERSION"], define["ORVIK_PUBLISHER"]
sha256 = hashlib.sha256(open(program, "rb").read()).hexdigest().upper()

# The exit codes as the compiler sees them (nonzero ones: success is no return code for winget),
# with the response their comment names.
enum = re.search(r"enum class exitCode[^{]*\{(.*?)\};", open(exitcodes_hpp, encoding="utf-8").read(), re.S)
codes = {}
for name, number, comment in re.findall(r"^\s*(\w+)\s*=\s*(\d+)\s*,?\s*(//.*)?$", enum.group(1), re.M):
    if int(number):
        named = re.search(r"winget:\s*(\w+)", comment or "")
        codes[int(number)] = named.group(1) if named else None
if not codes:
    problems.append(f"no exit codes read from {exitcodes_hpp}")
responses = set("""packageInUse packageInUseByApplication installInProgress fileInUse missingDependency diskFull
    insufficientMemory invalidParameter noNetwork contactSupport rebootRequiredToFinish rebootRequiredForInstall
    rebootInitiated cancelledByUser alreadyInstalled downgrade blockedByPolicy systemNotSupported custom""".split())

# The welcome page's paragraph after its greeting: the literals of pages::welcomeText joined, as
# the compiler joins them.
welcome = re.search(r"welcomeText =(.*?);", open(texts_hpp, encoding="utf-8").read(), re.S).group(1)
welcome = "".join("Orvik-gauge仪表" if name else re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m[1], m[1]), text)
                  for text, name in re.findall(r'"((?:[^"\\]|\\.)*)"|(ORVIK_PRODUCT_NAME)', welcome))
zh_description = welcome.split("\n\n")[1]

# winget's schema 1.12.0: a locale is a BCP 47 tag, the OS version 1 to 4 numbers up to 65535.
locale_tag = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
os_version = re.compile(r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
                        r"(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){0,3}$")

files = {"version": f"{package_id}.yaml", "installer": f"{package_id}.installer.yaml",
         "defaultLocale": f"{package_id}.locale.en-US.yaml", "locale": f"{package_id}.locale.zh-CN.yaml"}
expect("files", sorted(os.listdir(folder)), sorted(files.values()))
docs = {}
for kind, name in files.items():
    if not os.path.exists(os.path.join(folder, name)):
        docs[kind] = {}
        continue
    text = open(os.path.join(folder, name), encoding="utf-8").read()
    schema = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.1.12.0.schema.json"
    if schema not in text.splitlines():
        problems.append(f"{name}: no line {schema}")
    doc = docs[kind] = yaml.safe_load(text)
    expect(f"{name} ManifestType", doc.get("ManifestType"), kind)
    expect(f"{name} ManifestVersion", doc.get("ManifestVersion"), "1.12.0")
    expect(f"{name} PackageIdentifier", doc.get("PackageIdentifier"), package_id)
    expect(f"{name} PackageVersion", doc.get("PackageVersion"), version)

# The version file names the default locale, whose file is there.
expect("DefaultLocale", docs["version"].get("DefaultLocale"), "en-US")

inst = docs["installer"]
for key, want in [("InstallerType", "exe"), ("Scope", "user"), ("UpgradeBehavior", "install"),
                  ("ProductCode", "OrvikGaugeUsage")]:
    expect(key, inst.get(key), want)
expect("InstallerSwitches", inst.get("InstallerSwitches"),
       {"Silent": "--quiet", "SilentWithProgress": "--passive", "InstallLocation": '--dir="<INSTALLPATH>"',
        "Log": '--log="<LOGPATH>"'})
# Windows 10 1607, the oldest the program runs on.
expect("MinimumOSVersion", inst.get("MinimumOSVersion"), "10.0.14393.0")
if not os_version.match(str(inst.get("MinimumOSVersion"))):
    problems.append(f"MinimumOSVersion {inst.get('MinimumOSVersion')!r} is no version winget takes")
# An apps-and-features entry holds only what differs from the package's own values (a DisplayVersion
# equal to the PackageVersion makes a version mapping); the program's record differs in none, so
# there is no entry.
own = {"DisplayName": "Orvik-gauge仪表", "Publisher": publisher, "DisplayVersion": version,
       "ProductCode": inst.get("ProductCode")}
for entry in inst.get("AppsAndFeaturesEntries") or []:
    if not entry:
        problems.append("an empty AppsAndFeaturesEntries entry")
    for key, value in (entry or {}).items():
        if own.get(key) == value:
            problems.append(f"AppsAndFeaturesEntries repeats the package's {key} {value!r}")
expect("AppsAndFeaturesEntries", inst.get("AppsAndFeaturesEntries"), None)
expect("Installers", inst.get("Installers"),
       [{"Architecture": "x64", "InstallerUrl": url, "InstallerSha256": sha256}])
listed = [(c.get("InstallerReturnCode"), c.get("ReturnResponse")) for c in inst.get("ExpectedReturnCodes") or []]
expect("ExpectedReturnCodes' codes", sorted(code for code, _ in listed), sorted(codes))
for code, response in listed:
    if response not in responses:
        problems.append(f"exit code {code}: {response!r} is no winget response")
    if codes.get(code) and response != codes[code]:
        problems.append(f"exit code {code}: {response!r}, while exitcodes.hpp says winget: {codes[code]}")

loc = docs["defaultLocale"]
expect("PackageLocale", loc.get("PackageLocale"), "en-US")
expect("Publisher", loc.get("Publisher"), publisher)
expect("PackageName", loc.get("PackageName"), "Orvik-gauge仪表")
texts = json.loads(locale_json)
for key in ("ShortDescription", "License", "LicenseUrl", "PublisherUrl", "PackageUrl", "ReleaseNotes"):
    expect(key, loc.get(key), texts.get(key))

# zh-CN: the program's own Chinese description, and nothing that only repeats en-US (winget takes
# a missing key from the default locale).
zh = docs["locale"]
expect("zh-CN PackageLocale", zh.get("PackageLocale"), "zh-CN")
expect("zh-CN ShortDescription", zh.get("ShortDescription"), zh_description)
if not 3 <= len(zh.get("ShortDescription") or "") <= 256:
    problems.append("zh-CN ShortDescription must hold 3 to 256 characters")
expect("zh-CN keys", sorted(zh), sorted(["PackageIdentifier", "PackageVersion", "PackageLocale", "ShortDescription",
                                        "ManifestType", "ManifestVersion"]))
for doc in (loc, zh):
    if not locale_tag.match(str(doc.get("PackageLocale"))):
        problems.append(f"PackageLocale {doc.get('PackageLocale')!r} is no locale tag")

for p in problems:
    print("winget manifest:", p, file=sys.stderr)
sys.exit(1 if problems else 0)

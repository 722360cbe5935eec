"""Checks a release's winget manifest against the program it names.

usage: check_winget_manifest.py DIR ID URL PROGRAM PRODUCT_H EXITCODES_HPP LOCALE_JSON

DIR holds the three files for package ID; PROGRAM is the setup program in dist/, PRODUCT_H the
build's generated header (version, publisher), EXITCODES_HPP the program's exit codes, whose
comments name the winget response of each, LOCALE_JSON the locale file's texts as given to the
release (every other optional locale key must be absent). Prints every mismatch; exits 1 if there is one.
"""
import hashlib
import json
import os
import re
import sys

import yaml

folder, package_id, url, program, product_h, exitcodes_hpp, locale_json = sys.argv[1:8]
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

files = {"version": f"{package_id}.yaml", "installer": f"{package_id}.installer.yaml",
         "defaultLocale": f"{package_id}.locale.en-US.yaml"}
expect("files", sorted(os.listdir(folder)), sorted(files.values()))
docs = {}
for kind, name in files.items():
    text = open(os.path.join(folder, name), encoding="utf-8").read()
    schema = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.1.12.0.schema.json"
    if schema not in text.splitlines():
        problems.append(f"{name}: no line {schema}")
    doc = docs[kind] = yaml.safe_load(text)
    expect(f"{name} ManifestType", doc.get("ManifestType"), kind)
    expect(f"{name} ManifestVersion", doc.get("ManifestVersion"), "1.12.0")
    expect(f"{name} PackageIdentifier", doc.get("PackageIdentifier"), package_id)
    expect(f"{name} PackageVersion", doc.get("PackageVersion"), version)

expect("DefaultLocale", docs["version"].get("DefaultLocale"), "en-US")

inst = docs["installer"]
for key, want in [("InstallerType", "exe"), ("Scope", "user"), ("UpgradeBehavior", "install"),
                  ("ProductCode", "OrvikGaugeUsage")]:
    expect(key, inst.get(key), want)
expect("InstallerSwitches", inst.get("InstallerSwitches"),
       {"Silent": "--quiet", "SilentWithProgress": "--passive", "InstallLocation": '--dir="<INSTALLPATH>"',
        "Log": '--log="<LOGPATH>"'})
expect("AppsAndFeaturesEntries", inst.get("AppsAndFeaturesEntries"),
       [{"DisplayName": "Orvik-gauge仪表", "Publisher": publisher, "DisplayVersion": version,
         "ProductCode": "OrvikGaugeUsage"}])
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

for p in problems:
    print("winget manifest:", p, file=sys.stderr)
sys.exit(1 if problems else 0)

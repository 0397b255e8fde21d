#!/usr/bin/python3
"""End to end with a real spreadsheet: LibreOffice Calc (headless, its own profile) opens a
sheet whose B1 asks the running `zelmora-cli serve` for the copy text of the postal code in
A1 through WEBSERVICE, recalculates, and the cell holds 100-0001's address.
Usage: libreoffice_calc_test.py BIN_DIR   (exit 77: LibreOffice or python3-uno missing)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
CLI = os.path.join(BIN, "zelmora-cli")
SKIP = 77

try:
    import uno
    from com.sun.star.beans import PropertyValue
except ImportError:
    print("python3-uno is not installed: skipped")
    sys.exit(SKIP)
SOFFICE = shutil.which("soffice")
if not SOFFICE:
    print("LibreOffice (soffice) is not installed: skipped")
    sys.exit(SKIP)

KEN_ALL = (
    '13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0\r\n'
    '13101,"100  ","1000005","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾏﾙﾉｳﾁ","東京都","千代田区","丸の内",0,0,0,0,0,0\r\n'
)

# The sheet as a user keeps it: the code in A1 (text, so that the hyphen stays), the
# formula in B1.
FLAT_ODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Sheet1"><table:table-row>
  <table:table-cell office:value-type="string"><text:p>100-0001</text:p></table:table-cell>
  <table:table-cell table:formula="of:=COM.MICROSOFT.WEBSERVICE(&quot;http://{authority}/v1/copy/&quot;&amp;[.A1]&amp;&quot;?format=text&amp;layout=%E3%80%92%20%E7%9C%8C%20%E5%B8%82%20%E7%94%BA&quot;)" office:value-type="string"><text:p></text:p></table:table-cell>
 </table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
"""

PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="SecureURL" oor:op="fuse"><value><it>{folder}</it></value></prop></item>
</oor:items>
"""


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect(pipe, deadline):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except Exception:
            if time.time() > deadline:
                raise
            time.sleep(0.5)


def main():
    work = tempfile.mkdtemp(prefix="zelmora-calc-")
    serve = office = None
    try:
        with open(os.path.join(work, "KEN_ALL.CSV"), "wb") as f:
            f.write(KEN_ALL.encode("cp932"))
        subprocess.run([CLI, "build", os.path.join(work, "KEN_ALL.CSV"), "--dir", work],
                       check=True, capture_output=True)
        serve = subprocess.Popen([CLI, "serve", "--listen", "127.0.0.1:0", "--dir", work],
                                 stdout=subprocess.PIPE, text=True)
        line = serve.stdout.readline()
        authority = line.split("http://", 1)[1].split(" ", 1)[0]

        sheet = os.path.join(work, "codes.fods")
        with open(sheet, "w", encoding="utf-8") as f:
            f.write(FLAT_ODS.replace("{authority}", authority))

        # The Calc setting the sheet needs: update links when opening, always, for sheets
        # in a trusted location (here the test's folder).
        os.makedirs(os.path.join(work, "profile", "user"))
        with open(os.path.join(work, "profile", "user", "registrymodifications.xcu"), "w") as f:
            f.write(PROFILE.replace("{folder}", uno.systemPathToFileUrl(work)))

        # A pipe, not a port: the office listens on nothing but its own named pipe.
        pipe = f"zelmora_calc_{os.getpid()}"
        office = subprocess.Popen(
            [SOFFICE, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
             f"-env:UserInstallation=file://{work}/profile", f"--accept=pipe,name={pipe};urp;"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = connect(pipe, time.time() + 90)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        # Links of the sheet (WEBSERVICE among them) are updated on opening, as with the
        # setting "Update links when opening: Always".
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(sheet), "_blank", 0,
            (prop("Hidden", True), prop("UpdateDocMode", 3)))
        document.calculateAll()
        cell = document.Sheets.getByIndex(0).getCellByPosition(1, 0)
        got = cell.getString()
        document.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
        expected = "100-0001東京都千代田区千代田"
        if got != expected:
            print(f"B1 holds {got!r}, expected {expected!r}")
            return 1
        print(f"B1 = {got}")
        return 0
    finally:
        for process in (office, serve):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main())

# Generates src/charts/kernel/generated/object_catalogue_tables.cpp: the chart
# kernel's object vocabulary (object classes with their attribute lists,
# attributes with their value types, the chart text table, the layer names
# and the unit names), from the S-57 catalogue files of Debian's gdal-data
# (s57objectclasses.csv, s57attributes.csv, s57expectedinput.csv, Latin-1)
# and the chart vendor's additions below. The output is committed: building
# never needs gdal-data.
#
# Run:   python3 tools/chart_catalogue.py
# Check: python3 tools/chart_catalogue.py --check   (exit 1 when the committed
#        file differs from what the generator writes)
import argparse
import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s57_definitions import DEFINITIONS  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUTPUT = os.path.join(ROOT, 'src/charts/kernel/generated/object_catalogue_tables.cpp')
GDAL_DATA = '/usr/share/gdal'

# Object classes 1..159 in code order (the code is the position in this list).
CLASSES = (
    'ACHARE ACHBRT ADMARE AIRARE BCNCAR BCNISD BCNLAT BCNSAW BCNSPP BERTHS BOYCAR BOYINB '
    'BOYISD BOYLAT BOYSAW BOYSPP BRIDGE BUAARE BUISGL C_ASSO C_AGGR CANALS CAUSWY CBLARE '
    'CBLOHD CBLSUB CGUSTA CHKPNT COALNE CONVYR CONZNE COSARE CRANES CTNARE CTRPNT CTSARE '
    'CURENT CUSZNE DAMCON DAYMAR DEPARE DEPCNT DISMAR DMPGRD DOCARE DRGARE DRYDOC DWRTCL '
    'DWRTPT DYKCON EXEZNE FAIRWY FERYRT FLODOC FNCLNE FOGSIG FORSTC FRPARE FSHFAC FSHGRD '
    'FSHZNE GATCON GRIDRN HRBARE HRBFAC HULKES ICEARE ICNARE ISTZNE LAKARE LIGHTS LITFLT '
    'LITVES LNDARE LNDELV LNDMRK LNDRGN LOCMAG LOGPON LOKBSN M_ACCY M_COVR M_CSCL M_HDAT '
    'M_HOPA M_NSYS M_QUAL M_SDAT M_UNIT M_VDAT MAGVAR MARCUL MIPARE MORFAC NAVLNE OBSTRN '
    'OFSPLF OILBAR OSPARE PILBOP PILPNT PIPARE PIPOHD PIPSOL PONTON PRCARE PRDARE PYLONS '
    'RADLNE RADRFL RADRNG RADSTA RAILWY RAPIDS RCRTCL RCTLPT RDOCAL RDOSTA RECTRC RESARE '
    'RETRFL RIVERS RSCSTA RTPBCN RUNWAY SBDARE SEAARE SILTNK SISTAT SISTAW SLCONS SLOGRD '
    'SLOTOP SMCFAC SNDWAV SOUNDG SPLARE SPRING STSLNE SUBTLN SWPARE TESARE TOPMAR TS_FEB '
    'TSELNE TSEZNE TSSBND TSSCRS TSSLPT TSSRON TUNNEL TWRTPT UNSARE UWTROC VEGATN WATFAL '
    'WATTUR WEDKLP WRECKS').split()
# The code bytes that differ from the record's position.
CODE_BYTES = {'C_ASSO': 21, 'C_AGGR': 20, 'SPRING': 135}

# Attributes 1..201 in code order.
ATTRIBUTES = (
    'BCNSHP BOYSHP BUISHP BURDEP CALSGN CAT_TS CATACH CATAIR CATBRG CATBUA CATCAM CATCAN '
    'CATCBL CATCHP CATCOA CATCON CATCOV CATCRN CATCTR CATDAM CATDIS CATDOC CATDPG CATFIF '
    'CATFNC CATFOG CATFOR CATFRY CATGAT CATHAF CATHLK CATICE CATINB CATLAM CATLIT CATLMK '
    'CATLND CATMFA CATMOR CATMPA CATNAV CATOBS CATOFP CATOLB CATPIL CATPIP CATPLE CATPRA '
    'CATPYL CATQUA CATRAS CATREA CATROS CATRSC CATRTB CATRUN CATSCF CATSEA CATSIL CATSIT '
    'CATSIW CATSLC CATSLO CATSPM CATTRK CATTSS CATVEG CATWAT CATWED CATWRK CATZOC COLOUR '
    'COLPAT COMCHA CONDTN CONRAD CONVIS CSCALE CURVEL DATEND DATSTA DRVAL1 DRVAL2 DUNITS '
    'ELEVAT ESTRNG EXCLIT EXPSOU FUNCTN HEIGHT HORACC HORCLR HORDAT HORLEN HORWID HUNITS '
    'ICEFAC INFORM JRSDTN LIFCAP LITCHR LITVIS MARSYS MLTYLT NATCON NATION NATQUA NATSUR '
    'OBJNAM ORIENT PEREND PERSTA PILDST POSACC PRODCT PUNITS QUASOU RADIUS RADWAL RESTRN '
    'RYRMGV SECTR1 SECTR2 SHIPAM SIGFRQ SIGGEN SIGGRP SIGPER SIGSEQ SOUACC STATUS SURSTA '
    'SUREND TECSOU TOPSHP TRAFIC VALACM VALDCO VALLMA VALMAG VALMXR VALNMR VALSOU VERACC '
    'VERCCL VERCLR VERCOP VERCSA VERDAT VERLEN WATLEV abrchr admnam admtyp avrspd catbld '
    'catman catroa catrwy catstt cattrn cldend cldstr dspcnt fertyp frclas fropen grnend '
    'grnmai grnstr istoll lftfnr lftlnr lfttpe lftzip lftzp4 negrst netcls posrst rdopen '
    'rdunit realen rghfnr rghlnr rghtpe rghzip rghzp4 sourid spcrst spdlim uniqid wayfrm '
    'atrb1 atrb2 gpsacc gpsqty gpssou navpur subcat yrsunk surnam').split()

# Numeric attributes: (type, unit, divisor). Units: 1 minutes, 2 depth or
# length in the chart's depth unit, 5 degrees, 7 nautical miles, 8 knots,
# 9 tonnes, 10 seconds, 11 metres of an accuracy.
NUMBERS = {}
for a in ('DRVAL1', 'DRVAL2', 'VALDCO', 'BURDEP', 'ELEVAT', 'HEIGHT', 'VERCLR', 'VERCCL',
          'VERCOP', 'VERCSA', 'VERLEN', 'HORCLR', 'HORLEN', 'HORWID'):
    NUMBERS[a] = ('M', 2, 10)
NUMBERS['VALSOU'] = ('M', 2, 100)
for a in ('ORIENT', 'SECTR1', 'SECTR2'):
    NUMBERS[a] = ('J', 5, 100)
NUMBERS['VALMAG'] = ('M', 5, 10)
# The annual change of the variation is given in minutes.
NUMBERS['VALACM'] = ('M', 1, 10)
# A local magnetic anomaly in nanotesla, a unit without a name here.
NUMBERS['VALLMA'] = ('M', 0, 1)
NUMBERS['ICEFAC'] = ('J', 0, 10)
for a in ('CURVEL', 'avrspd'):
    NUMBERS[a] = ('J', 8, 10)
for a in ('VALNMR', 'VALMXR', 'ESTRNG'):
    NUMBERS[a] = ('J', 7, 10)
NUMBERS['RADIUS'] = ('J', 7, 100)
NUMBERS['SIGPER'] = ('J', 10, 10)
NUMBERS['LIFCAP'] = ('J', 9, 10)
for a in ('POSACC', 'HORACC', 'SOUACC', 'VERACC', 'gpsacc'):
    NUMBERS[a] = ('K', 11, 10)
for a in ('CSCALE', 'uniqid', 'sourid'):
    NUMBERS[a] = ('P', 0, 1)
NUMBERS['SIGFRQ'] = ('N', 0, 1)
NUMBERS['MLTYLT'] = ('O', 0, 1)
NUMBERS['realen'] = ('F', 0, 1000)
for a in ('lftfnr', 'lftlnr', 'lftzip', 'lftzp4', 'rghfnr', 'rghlnr', 'rghzip', 'rghzp4',
          'spdlim', 'yrsunk'):
    NUMBERS[a] = ('O', 0, 1)

TEXT_ATTRIBUTES = {'OBJNAM', 'INFORM', 'COMCHA', 'abrchr', 'admnam', 'surnam'}
DISPLAY_ATTRIBUTES = {'dspcnt'}
# The vendor's codes and flags.
CODE_ATTRIBUTES = {'fropen', 'grnend', 'grnmai', 'grnstr', 'rdopen', 'atrb1', 'atrb2',
                   'gpsqty', 'gpssou'}

# PUNITS has no expected input in gdal-data.
PUNITS_VALUES = {1: 'Metres', 2: 'Degree of arc', 3: 'Millimetres', 4: 'Feet', 5: 'Cables'}
# The catalogue's spellings where the S-57 file has a slip.
SPELLING = {'Whity': 'Withy'}

# The vendor's enumerated and list attributes: (acronym, type, first text
# index, value names from 1).
VENDOR_VALUES = [
    ('admtyp', 'E', 1060, ['Country', 'State', 'County', 'Region', 'Province / Departement',
                           'Parish', 'Borough', 'Arrondissment', 'District', 'Municipality',
                           'Sub-Municipality', 'Quarter', 'Other']),
    ('catbld', 'E', 1073, [
        'Hotel', 'Restaurant', 'Telegraph, telephone', 'Post office',
        'Government center / government house', 'Court house', 'Town hall', 'Hospital',
        'Police station', 'Military installation', 'Multihousehold', 'Marina', 'Campground',
        'Religious institution', 'Monastery, convent', 'Cemetery', 'Cathedral', 'Church',
        'Chapel', 'Temple', 'Pagoda', 'Shinto shrin', 'Buddhist temple', 'Mosque, minaret',
        'Marabout', 'Educational institution', 'Observatory', 'Employment center', 'Factory',
        'Magazine', 'Amusement center', 'Monument', 'Ruins', 'Castle, fort', 'Tower',
        'Park or forest', 'Harbour- master office', 'Custom office', 'Health office',
        'Railway office', 'Water-police station', 'Pilot office', 'Pilot lookout',
        'Bank office', 'Headquarters for district control', 'Transit shed / warehouse',
        'Power station', 'Lookout', 'Communication', 'Television', 'Radio', 'Radar',
        'Light support', 'Microwave', 'Cooling', 'Timeball', 'Clock', 'Airship mooring',
        'Stadium', 'Bus station']),
    ('catman', 'E', 1133, ['Obligated', 'Prohibited', 'Right of way', 'Implicit', 'Bifurcation']),
    ('catroa', 'E', 1138, ['Motorway', 'Major', 'Other major', 'Secondary', 'Connecting',
                           'Major local', 'Local', 'Other', 'Minor local road', 'Reserved']),
    ('catrwy', 'E', 1148, ['Passenger / freight', 'Freight', 'Passenger']),
    ('catstt', 'E', 1151, ['Country capital', 'Regional capital', 'Provdept capital',
                           'Arrondissement', 'District', 'Municipality', 'Sub-municipality',
                           'Other', 'Reserved']),
    ('cattrn', 'E', 1160, ['Petrol station', 'Parking area', 'Rest area', 'Railway station',
                           'Major railway station', 'Minor railway station',
                           'Underground station', 'Airport/airfield', 'Bus terminal']),
    ('cldend', 'L', 1169, ['Passenger car', 'Residential vehicle', 'Truck', 'Public bus', 'Taxi']),
    ('cldstr', 'L', 1174, ['Passenger car', 'Residential vehicle', 'Truck', 'Public bus', 'Taxi']),
    ('fertyp', 'E', 1179, ['Ferry operated by ship or hovercraft ', 'Ferry operated by train']),
    ('frclas', 'E', 1181, ['Motorway', 'Major road', 'Other major road', 'Secondary road',
                           'Connecting road', 'Major local road', 'Local road',
                           'Minor local road', 'Other road', 'Reserved']),
    ('istoll', 'E', 1191, ['No toll road', 'Toll road']),
    ('lfttpe', 'E', 1193, ['No house number', 'Even (2-4-6-8-10-12)', 'Odd (1-3-7-9-11)',
                           'Mixed (1-2-3-7-8)', 'Irregular (2-20-4-7-9)', 'Other']),
    ('negrst', 'L', 1199, ['Passenger car', 'Residential vehicle', 'Truck', 'Public bus', 'Taxi']),
    ('netcls', 'E', 1204, ['Class 1 (highest network class)', 'Class 2', 'Class 3',
                           'Class 4 (lowest network class)']),
    ('posrst', 'L', 1208, ['Passenger car', 'Residential vehicle', 'Truck', 'Public bus', 'Taxi']),
    ('rdunit', 'E', 1213, ['Miles', 'Kilometres', 'Meters']),
    ('rghtpe', 'E', 1216, ['No house number', 'Even (2-4-6-8-10-12)', 'Odd (1-3-7-9-11)',
                           'Mixed (1-2-3-7-8)', 'Irregular (2-20-4-7-9)', 'Other']),
    ('spcrst', 'E', 1222, ['No special restriction', 'Not publicly accessible']),
    ('wayfrm', 'E', 1224, ['Freeway', 'Multicarriage road', 'Single carriage road', 'Roudabout',
                           'Major slip-road', 'Parallel road', 'Service road', 'Entrance / Exit',
                           'Small slip-road (ramp)', 'Part of enclosed traffic area',
                           'Poor condition', 'Unpaved', 'Pedestrian zone', 'Preferential line',
                           'Frontage road']),
    ('navpur', 'E', 1239, ['Can be used in restricted water', 'Can be used to approach a harbour',
                           'Can be used for coastal navigation',
                           'Should not be used in conjuction with a continuos poistioning system']),
    ('subcat', 'E', 1243, ['NULL']),
]
VENDOR_VALUES_START = 1060

# The vendor's classes: (code, acronym, point, line, area, layer category,
# attributes between OBJNAM and sourid, name, definition).
VENDOR_CLASSES = [
    (200, 'addare', 1, 0, 1, 1 * 4, ['admnam', 'admtyp'],
     'Addresses', 'Addresses that cannot be linked to road edge'),
    (201, 'annota', 1, 0, 0, 4 * 4, ['dspcnt'], 'Annotation', 'Annotation of the text'),
    (202, 'builds', 1, 0, 1, 5 * 4, ['catbld'],
     'Buildings', 'Buildings with tourist, commercial or employment interest'),
    (203, 'c_mast', 0, 0, 0, 13 * 4, [], 'Master-Slave Relation', 'Master-Slave Relation'),
    (204, 'enctrf', 0, 0, 1, 10 * 4, [], 'Traffic area (vendor code)',
     'Traffic area when it is impossible to give exact representation of traffic flow.'),
    (205, 'gennav', 1, 0, 0, 22 * 4, ['navpur'],
     'Generic navaid (vendor specific) ', 'A generic aids to navigation '),
    (206, 'manvre', 1, 1, 0, 18 * 4, ['catman'], 'Manoeuvre',
     'Traffic signs which oblige, forbid or advise turning into certain road.'),
    (207, 'restrc', 0, 1, 0, 29 * 4, [], 'Line', 'Lines.'),
    (208, 'roaedg', 0, 1, 0, 30 * 4, ['catroa', 'frclas', 'wayfrm', 'netcls', 'istoll'],
     'Road', 'Road type'),
    (209, 'setlmt', 1, 0, 1, 33 * 4, ['catstt', 'dspcnt'], 'Settlement', 'City Name'),
    (210, 'trflne', 0, 1, 0, 38 * 4, [], 'Line', 'Line'),
    (211, 'trnspr', 1, 0, 1, 38 * 4, ['cattrn'],
     'Traffic Terminal (vendor specific)', 'Traffic Terminal'),
    (212, 'm_nvpr', 0, 0, 1, 78, ['navpur'],
     'Suitable Navigational Purpose (vendor specific)', 'Suitable Navigational Purpose'),
    (213, 'poiwrk', 1, 0, 0, 44 * 4, ['yrsunk', 'surnam'],
     'Point of Interest - Wreck (vendor specific)', 'Point of Interest - Wreck'),
]
UNKNOWN_CLASS = ('Unknown code', 'UNKNOWN S57 CODE')

# The given list of ACHARE, not the S-57 order.
ACHARE_ATTRIBUTES = ('uniqid CATACH OBJNAM STATUS DATEND DATSTA PEREND PERSTA RESTRN INFORM '
                     'sourid atrb1 atrb2').split()
# Buoys and beacons carry an abbreviated character text.
ABBREVIATED = {code for code in list(range(5, 10)) + list(range(11, 17))}
MOST_ATTRIBUTES = 28

# Layer categories 1..45 (category 0 is "ILLEGAL").
CATEGORIES = [
    'Address Area', 'Admin Area', 'Anchorage Area', 'Annotation', 'Buildings', 'Cables',
    'Control Point', 'Cultural Feature', 'Depth', 'ENCtrf', 'Ferry Way', 'Fish Area', 'Group',
    'Lake', 'Land', 'Landmark', 'Magnetic Anomalies', 'Manoeuvre', 'Metadata', 'Military areas',
    'Nature of seabed', 'Navaids', 'Obstruction', 'Offshore struct.', 'Pipeline', 'Port',
    'Railway', 'Relief', 'Restricted Area', 'Road', 'Rocks', 'Services', 'Settlement',
    'Shore line construction', 'Spot Sounding', 'Tides and Current', 'Track Routes',
    'Transportation', 'Unsurveyed Areas', 'Various', 'Vegetation', 'Waste Area', 'Water Lines',
    'Wrecks', 'Swept Area']
# The category of each S-57 class, by name.
CLASS_CATEGORIES = {
    'Admin Area': 'ADMARE CONZNE COSARE CUSZNE EXEZNE FRPARE HRBARE STSLNE TESARE',
    'Anchorage Area': 'ACHARE ACHBRT',
    'Buildings': 'BUISGL',
    'Cables': 'CBLARE CBLOHD CBLSUB',
    'Control Point': 'CTRPNT DISMAR',
    'Cultural Feature': 'AIRARE BRIDGE CAUSWY CHKPNT CONVYR CRANES DAMCON FNCLNE FORSTC PYLONS '
                        'RUNWAY SILTNK TUNNEL',
    'Depth': 'DEPARE DEPCNT DRGARE',
    'Ferry Way': 'FERYRT',
    'Fish Area': 'FSHFAC FSHGRD FSHZNE MARCUL',
    'Group': 'C_ASSO C_AGGR',
    'Lake': 'LAKARE CANALS RIVERS RAPIDS WATFAL',
    'Land': 'LNDARE LNDRGN ICEARE',
    'Landmark': 'LNDMRK',
    'Magnetic Anomalies': 'LOCMAG MAGVAR',
    'Metadata': 'M_ACCY M_COVR M_CSCL M_HDAT M_HOPA M_NSYS M_QUAL M_SDAT M_UNIT M_VDAT',
    'Military areas': 'MIPARE',
    'Nature of seabed': 'SBDARE SNDWAV SPRING',
    'Navaids': 'BCNCAR BCNISD BCNLAT BCNSAW BCNSPP BOYCAR BOYINB BOYISD BOYLAT BOYSAW BOYSPP '
               'DAYMAR FOGSIG LIGHTS LITFLT LITVES RADRFL RETRFL RTPBCN TOPMAR',
    'Obstruction': 'OBSTRN',
    'Offshore struct.': 'OFSPLF OSPARE PRDARE',
    'Pipeline': 'PIPARE PIPOHD PIPSOL OILBAR',
    'Port': 'BERTHS DOCARE DRYDOC FLODOC GATCON GRIDRN HRBFAC HULKES LOGPON LOKBSN MORFAC '
            'PILPNT PONTON SMCFAC CTSARE',
    'Railway': 'RAILWY',
    'Relief': 'LNDELV SLOGRD SLOTOP',
    'Restricted Area': 'RESARE CTNARE PRCARE',
    'Rocks': 'UWTROC',
    'Services': 'CGUSTA PILBOP RADSTA RDOSTA RSCSTA SISTAT SISTAW',
    'Settlement': 'BUAARE',
    'Shore line construction': 'SLCONS DYKCON',
    'Spot Sounding': 'SOUNDG',
    'Tides and Current': 'CURENT TS_FEB WATTUR',
    'Track Routes': 'DWRTCL DWRTPT FAIRWY ISTZNE NAVLNE RADLNE RADRNG RCRTCL RCTLPT RDOCAL '
                    'RECTRC SUBTLN TSELNE TSEZNE TSSBND TSSCRS TSSLPT TSSRON TWRTPT',
    'Unsurveyed Areas': 'UNSARE',
    'Various': 'SEAARE SPLARE',
    'Vegetation': 'VEGATN WEDKLP',
    'Waste Area': 'DMPGRD ICNARE',
    'Water Lines': 'COALNE',
    'Wrecks': 'WRECKS',
    'Swept Area': 'SWPARE',
}

TEXT_COUNT = 1594
CLASS_TEXTS = 1244
VENDOR_CLASS_TEXTS = 1564


def read_csv(folder, name):
    # A quote inside a quoted field is escaped with a backslash.
    with open(os.path.join(folder, name), encoding='latin-1', newline='') as f:
        return list(csv.DictReader(f, escapechar='\\'))


def capitalised(text):
    text = text[:1].upper() + text[1:]
    return SPELLING.get(text, text)


def category_of(acronym):
    for name, members in CLASS_CATEGORIES.items():
        if acronym in members.split():
            return CATEGORIES.index(name) + 1
    raise SystemExit('no layer category for ' + acronym)


def build(folder):
    classes = {r['Acronym']: r for r in read_csv(folder, 's57objectclasses.csv')}
    attributes = {r['Acronym']: r for r in read_csv(folder, 's57attributes.csv')}
    values = {}
    for r in read_csv(folder, 's57expectedinput.csv'):
        values.setdefault(int(r['Code']), {})[int(r['ID'])] = r['Meaning']
    known = set(ATTRIBUTES)

    # Attributes: (acronym, type, unit, value texts or divisor, value count).
    texts = [''] * TEXT_COUNT
    texts[0:3] = ['ERROR TEXT (ENGLISH)', 'Data not available', 'Unknown']
    vendor_values = {a: (t, first, names) for a, t, first, names in VENDOR_VALUES}
    records = [('', '\\0', 0, 0, 0)]
    next_text = 3
    for a in ATTRIBUTES:
        s57 = attributes.get(a) if a == a.upper() else None
        s57_type = s57['Attributetype'] if s57 else None
        if a in vendor_values:
            t, first, names = vendor_values[a]
            for i, name in enumerate(names):
                texts[first + i] = name
            records.append((a, t, 0, first, len(names)))
        elif s57_type in ('E', 'L'):
            if a == 'PUNITS':
                names = PUNITS_VALUES
            else:
                names = {i: capitalised(m) for i, m in values.get(int(s57['Code']), {}).items()}
            count = max(names) if names else 0
            first = next_text if count else 0
            for i, name in names.items():
                texts[first + i - 1] = name
            next_text += count
            records.append((a, s57_type, 0, first, count))
        elif a in NUMBERS:
            t, unit, divisor = NUMBERS[a]
            records.append((a, t, unit, divisor, 0))
        elif a in TEXT_ATTRIBUTES:
            records.append((a, 'T', 0, 0, 0))
        elif a in DISPLAY_ATTRIBUTES:
            records.append((a, 'D', 0, 0, 0))
        elif a in CODE_ATTRIBUTES:
            records.append((a, 'G', 0, 0, 0))
        elif s57_type in ('A', 'S'):
            records.append((a, s57_type, 0, 0, 0))
        else:
            raise SystemExit('no value type for ' + a)
    if next_text > VENDOR_VALUES_START:
        raise SystemExit('the S-57 value texts run into the vendor\'s')

    # Classes: (acronym, point, line, area, code, category, attributes).
    class_records = [None] * 256
    for code, a in enumerate(CLASSES, start=1):
        row = classes[a]
        primitives = row['Primitives'].split(';')
        if a == 'ACHARE':
            listed = ACHARE_ATTRIBUTES
        else:
            listed = ['uniqid'] + [x for x in row['Attribute_A'].split(';') if x in known]
            if 'INFORM' in row['Attribute_B'].split(';'):
                listed.append('INFORM')
            listed.append('sourid')
            if code in ABBREVIATED:
                listed.append('abrchr')
            listed += ['atrb1', 'atrb2']
        class_records[code] = (a, 'Point' in primitives, 'Line' in primitives,
                               'Area' in primitives, CODE_BYTES.get(a, code),
                               category_of(a) * 4, listed)
        texts[CLASS_TEXTS + 2 * code] = row['ObjectClass']
        texts[CLASS_TEXTS + 2 * code + 1] = DEFINITIONS[a]
    texts[CLASS_TEXTS:CLASS_TEXTS + 2] = ['Invalid feature', 'A feature with no information']
    for code, a, point, line, area, category, extra, name, definition in VENDOR_CLASSES:
        listed = ['uniqid', 'OBJNAM'] + extra + ['sourid', 'atrb1', 'atrb2']
        class_records[code] = (a, point, line, area, code, category, listed)
        texts[VENDOR_CLASS_TEXTS + 2 * (code - 200)] = name
        texts[VENDOR_CLASS_TEXTS + 2 * (code - 200) + 1] = definition
    texts[VENDOR_CLASS_TEXTS + 28:VENDOR_CLASS_TEXTS + 30] = list(UNKNOWN_CLASS)
    for code, record in enumerate(class_records):
        if record is None:
            class_records[code] = ('undef ', 0, 0, 0, code, 0, [])
        elif len(record[6]) > MOST_ATTRIBUTES:
            raise SystemExit('%s lists %d attributes' % (record[0], len(record[6])))

    # Layer names: a category's name for each geometry kind of its classes.
    layer_names = [''] * 256
    layer_names[0:4] = ['ILLEGAL Point', 'ILLEGAL Line', 'ILLEGAL Area', 'ILLEGAL Other']
    for a, point, line, area, _, category, _ in class_records:
        if category == 0:
            continue
        base = category & ~3
        for kind, has in enumerate((point, line, area)):
            if has:
                layer_names[base + kind] = CATEGORIES[base // 4 - 1]
    return records, class_records, texts, layer_names


def literal(text):
    out = []
    for b in text.encode('latin-1'):
        c = chr(b)
        if c in '"\\':
            out.append('\\' + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append('\\%03o' % b)
    return '"' + ''.join(out) + '"'


def render(records, class_records, texts, layer_names):
    codes = {a: i for i, (a, *_rest) in enumerate(records)}
    lines = [
        '// The chart kernel\'s object vocabulary: object classes with their attribute',
        '// lists, attributes with their value types, the chart text table, the layer',
        '// names and the unit names.',
        '// Generated by tools/chart_catalogue.py from the S-57 catalogue of gdal-data',
        '// and the chart vendor\'s additions; edit the generator, not this file.',
        '',
        '#include "charts/kernel/object_catalogue.h"',
        '',
        'namespace charts::kernel {',
        '',
        'const ClassRecord ClassCatalogue[kClassRecordCount] = {',
    ]
    for a, point, line, area, code, category, listed in class_records:
        attrs = ', '.join(str(codes[x]) for x in listed)
        lines.append('    {%s, %d, %d, %d, %d, %d, {%s}},' % (
            literal(a), point, line, area, code, category, attrs))
    lines += ['};', '', 'const AttributeRecord AttributeCatalogue[kAttributeRecordCount] = {']
    for code, (a, t, unit, field, count) in enumerate(records):
        letter = "0" if t == '\\0' else "'%s'" % t
        lines.append('    {%s, %d, %s, %d, 0, %d, %d},' % (literal(a), code, letter, unit, field,
                                                          count))
    lines += ['};', '', 'const char* const ChartTextTable[kChartTextCount] = {']
    for i, t in enumerate(texts):
        lines.append('    /* %4d */ %s,' % (i, literal(t)))
    lines += ['};', '', 'const char* const LayerClassNames[kLayerClassCount] = {']
    for i, t in enumerate(layer_names):
        lines.append('    /* %3d */ %s,' % (i, literal(t)))
    lines += ['};', '', 'const char* const ChartUnitNames[kChartUnitCount] = {']
    units = {1: 'Minutes', 2: 'Meters', 3: 'Feet', 4: 'Fathoms', 7: 'NM', 8: 'Knots',
             9: 'Tonne', 10: 'Seconds'}
    lines.append('    ' + ', '.join(literal(units.get(i, '')) for i in range(13)) + ',')
    lines += ['};', '', '}  // namespace charts::kernel', '']
    return '\n'.join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--gdal-data', default=GDAL_DATA)
    parser.add_argument('--output', default=OUTPUT)
    parser.add_argument('--check', action='store_true',
                        help='compare with the output file instead of writing it')
    args = parser.parse_args()
    text = render(*build(args.gdal_data))
    if args.check:
        with open(args.output, encoding='ascii') as f:
            if f.read() != text:
                print('%s differs from what %s writes' % (args.output, sys.argv[0]))
                return 1
        return 0
    os.makedirs(os.path.dirname(args.output), exist_ok=True)
    with open(args.output, 'w', encoding='ascii') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())

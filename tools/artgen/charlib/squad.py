"""The player's squad: five heroes and five partner kinds (friend colours: blue,
green-grey and steel with warm accents), all facing up."""

from . import soldier
from .rig import ArmFile
from .soldier import Look

# The squad's team marks: a cyan ground ring and a cool rim light (foes have neither)
TEAM = "#4fd2ff"
RIM = "#a8ecff"

HEROES = [
    # stem, armature, look: headgear and colours follow the menu portraits (MU_Cha_n), so the
    # hero picked is the one seen in battle; the bodies keep friend colours (blue, green, khaki,
    # steel), never the foes' charcoal, so the squad reads on every ground
    ("zhujue1", "zhu_meiguo", Look(uniform="#456b9e", trousers="#5e6240", accent="#d8b040", head="goggles",
                                  headcol="#5e7040", hair="#4a3020", gear="#6b6446", weapon="rifle", build=1.05,
                                  pack="bedroll", skin="#e0b088")),
    ("zhujue2", "zhu_jirou", Look(uniform="#5b7046", trousers="#48533a", accent="#d83a2a", head="bandana",
                                 hair="#1e1a16", skin="#b87a4c", arms="bare", gloves="#3a3a30", build=1.32,
                                 pack="bandolier", gear="#4e5a3c", weapon="shotgun")),
    ("zhujue3", "zhu_paoxiao", Look(uniform="#7e7048", trousers="#5e5638", accent="#e8c040", head="cap",
                                   headcol="#5e6a3a", skin="#d49a70", build=1.2, pads=True, gear="#8a7a3a",
                                   pack="grenades", weapon="launcher")),
    ("zhujue4", "zhu_meinv", Look(uniform="#3a5490", trousers="#283456", accent="#d0508e", head="ponytail",
                                 hair="#3a2a22", skin="#f0c49c", build=0.86, gear="#4a5670", pack="none",
                                 weapon="smg")),
    ("zhujue5", "zhu_jixie", Look(uniform="#76828e", trousers="#505a66", accent="#ff4a4a", head="visor",
                                 headcol="#9aa6b2", skin="#8a96a4", gloves="#384656", build=1.22, pads=True,
                                 gear="#4a5664", pack="reactor", weapon="gatling")),
]

PARTNERS = [
    # stem, armature, look
    ("fushou_huo", "fushou-huojian", Look(uniform="#557060", accent="#e8a23a", head="helmet", headcol="#5e7450",
                                         gear="#6a6a48", pack="rockets", weapon="rpg", flash="smoke")),
    ("fushou_juji", "fushou-juji", Look(uniform="#4e6a3e", accent="#d8b050", head="hood", headcol="#55703c",
                                       gear="#4a5e34", pack="ghillie", weapon="sniper")),
    ("fushou_jiqiang", "fushou-jiqiang", Look(uniform="#58697c", accent="#e09a34", head="boonie",
                                             headcol="#4f6072", gear="#6a6546", pack="ammo", build=1.12,
                                             weapon="mg")),
    ("fushou_pen", "fushou_penhuo", Look(uniform="#7e7a58", accent="#e8b228", head="gasmask", headcol="#5c5a44",
                                        gear="#6a6446", pack="tanks", weapon="flamer", flash="fire")),
    ("fushou_dian", "zhu_dianci", Look(uniform="#3d5580", accent="#5ee8ff", head="antenna", headcol="#4a6290",
                                      gear="#34466a", pack="coil", weapon="tesla", flash="shock")),
]


def files():
    out = []
    for stem, name, lk in HEROES + PARTNERS:
        f = ArmFile(stem)
        lk.k = 1.15
        lk.gunscale = 1.5
        lk.marker = TEAM
        lk.rim = RIM
        soldier.build(f, name, lk, fy=1, size=(60, 60), stride=9)
        out.append(f)
    return out

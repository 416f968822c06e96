{
  "name": "DemoPager",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 5}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_pager",
      "m_vars": [{"script": 10, "m_name": "u_area", "m_object": {"ref": "area"}}]}}
  ],
  "children": [
    {"name": "area", "layer": 11,
     "components": [{"type": "M3SVSettings", "fields": {"tabGo": {"ref": "area/view/pager"}, "dragInst": {"ref": "area/view/drag"}}}],
     "children": [
       {"name": "view", "layer": 11, "position": [0, 550],
        "components": [
          {"type": "UiPanel", "fields": {"depth": 6, "clipping": 1, "baseClipRegion": [0, 0, 700, 80]}},
          {"type": "M3UIScrollView", "fields": {"side": 2, "scale": [1, 0, 0], "restrictWithinPanel": false, "iOSDragEmulation": false}}
        ],
        "children": [
          {"name": "drag", "layer": 11,
           "components": [{"type": "BoxCollider", "fields": {"size": [700, 80, 0]}}, {"type": "M3UIDragScrollView"}]},
          {"name": "pager", "layer": 11,
           "components": [{"type": "M3UIScrollEndless", "fields": {
             "side": 0, "TemplateSurf": {"asset": "addons/demo/PagerSlot"}, "spacing": 210, "SURFACE_NUM": 10}}]}
        ]}
     ]}
  ]
}

{
  "name": "DemoScroll",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 3}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_scroll"}},
    {"type": "ScrollNote", "fields": {
      "sticker": {"ref": "container"}, "label": {"ref": "label"}, "list": {"ref": "area/anchor/view/list"},
      "grid": {"ref": "grid"}, "view": {"ref": "area/anchor/view"}}}
  ],
  "children": [
    {"name": "container", "layer": 11,
     "components": [{"type": "StretchedSticker", "fields": {"runOnlyOnce": true}}]},
    {"name": "label", "layer": 11,
     "components": [
       {"type": "UiLabel", "fields": {"text": "scroll", "font": {"asset": "ui/demo-font"}, "width": 120, "height": 40, "pivot": 2}},
       {"type": "DelegateSticker", "fields": {"widgetContainer": {"ref": "container"}, "side": 7, "borderPadding": [-20, -30]}}
     ]},
    {"name": "area", "layer": 11,
     "components": [
       {"type": "M3SVSettings", "fields": {
         "TopSticker": {"ref": "area/anchor"}, "TabBarIn": {"ref": "area/anchor/bar"},
         "tabGo": {"ref": "area/anchor/view/list"}, "dragInst": {"ref": "area/anchor/view/drag"}}},
       {"type": "ConstraintSticker", "fields": {
         "kTopPosition": {"ref": "area/top"}, "kBottomPosition": {"ref": "area/bottom"},
         "spacing": 150, "kConstraint": 2, "widgetContainer": {"ref": "container"}}}
     ],
     "children": [
       {"name": "top", "layer": 11, "position": [-130, 450]},
       {"name": "bottom", "layer": 11, "position": [-310, 0]},
       {"name": "anchor", "layer": 11, "children": [
         {"name": "bar", "layer": 11,
          "components": [{"type": "UiSprite", "fields": {"width": 2, "height": 2, "color": [1, 1, 1, 0.5]}}]},
         {"name": "view", "layer": 11,
          "components": [
            {"type": "UiPanel", "fields": {"depth": 4, "clipping": 1, "clipSoftness": [0, 4]}},
            {"type": "M3UIScrollView", "fields": {"scale": [0, 1, 0], "scrollWheelFactor": 2}}
          ],
          "children": [
            {"name": "drag", "layer": 11,
             "components": [{"type": "BoxCollider"}, {"type": "M3UIDragScrollView"}]},
            {"name": "list", "layer": 11,
             "components": [{"type": "M3UIScrollObjects", "fields": {"padding": 10}}],
             "children": [
               {"name": "item1", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 160, "height": 60, "color": [0.9, 0.3, 0.3, 1]}}]},
               {"name": "item2", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 160, "height": 60, "color": [0.9, 0.6, 0.3, 1]}}]},
               {"name": "item3", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 160, "height": 60, "color": [0.9, 0.9, 0.3, 1]}}]},
               {"name": "item4", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 160, "height": 60, "color": [0.3, 0.9, 0.3, 1]}}]},
               {"name": "item5", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 160, "height": 60, "color": [0.3, 0.3, 0.9, 1]}}]}
             ]}
          ]}
       ]}
     ]},
    {"name": "grid", "layer": 11, "position": [140, -350],
     "components": [{"type": "M3UIGrid", "fields": {"maxPerLine": 3, "cellWidth": 80, "cellHeight": 80}}],
     "children": [
       {"name": "g1", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g2", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g3", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g4", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g5", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g6", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]},
       {"name": "g7", "layer": 11, "components": [{"type": "UiSprite", "fields": {"width": 60, "height": 60}}]}
     ]}
  ]
}

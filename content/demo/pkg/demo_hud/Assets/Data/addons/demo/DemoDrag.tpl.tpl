{
  "name": "DemoDrag",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 5}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_drag", "m_vars": [
      {"script": 10, "m_name": "u_item", "m_object": {"ref": "home/item"}},
      {"script": 10, "m_name": "u_target", "m_object": {"ref": "target"}}
    ]}}
  ],
  "children": [
    {"name": "dragRoot", "layer": 11, "components": [{"type": "DragDropRoot"}]},
    {"name": "home", "layer": 11, "position": [-120, -580],
     "children": [
       {"name": "item", "layer": 11,
        "components": [
          {"type": "UiSprite", "fields": {"width": 80, "height": 80, "depth": 2, "color": [0.3, 0.8, 0.4, 1]}},
          {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}},
          {"type": "DragDropItem"}
        ]}
     ]},
    {"name": "target", "layer": 11, "position": [100, -590],
     "components": [
       {"type": "UiSprite", "fields": {"width": 120, "height": 80, "depth": 1, "color": [0.3, 0.4, 0.9, 1]}},
       {"type": "BoxCollider", "fields": {"size": [120, 80, 0]}},
       {"type": "DragDropSurface"}
     ]}
  ]
}

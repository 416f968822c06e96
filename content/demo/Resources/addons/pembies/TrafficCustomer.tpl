{
 "name": "TrafficCustomer",
 "components": [
  {
   "type": "PathWayManager"
  }
 ],
 "children": [
  {
   "name": "waiting-zone-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "waiting-zone-1/0"
        }
       },
       {
        "wp": {
         "ref": "waiting-zone-1/1"
        }
       },
       {
        "wp": {
         "ref": "waiting-zone-1/2"
        }
       },
       {
        "wp": {
         "ref": "waiting-zone-1/3"
        }
       },
       {
        "wp": {
         "ref": "waiting-zone-1/4"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -300,
      200
     ]
    },
    {
     "name": "1",
     "position": [
      -240,
      200
     ]
    },
    {
     "name": "2",
     "position": [
      -180,
      200
     ]
    },
    {
     "name": "3",
     "position": [
      -120,
      200
     ]
    },
    {
     "name": "4",
     "position": [
      -60,
      200
     ]
    }
   ]
  },
  {
   "name": "customer-path-angry",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "customer-path-angry/0"
        }
       },
       {
        "wp": {
         "ref": "customer-path-angry/1"
        }
       },
       {
        "wp": {
         "ref": "customer-path-angry/2"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -200,
      120
     ]
    },
    {
     "name": "1",
     "position": [
      -400,
      260
     ]
    },
    {
     "name": "2",
     "position": [
      -640,
      300
     ]
    }
   ]
  },
  {
   "name": "juicer-way-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "juicer-way-1/0"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-1/1"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-1/2"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-1/3"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-1/4"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -100,
      160
     ]
    },
    {
     "name": "1",
     "position": [
      -130,
      130
     ]
    },
    {
     "name": "2",
     "position": [
      -160,
      100
     ]
    },
    {
     "name": "3",
     "position": [
      -240,
      80
     ]
    },
    {
     "name": "4",
     "position": [
      -640,
      80
     ]
    }
   ]
  },
  {
   "name": "juicer-way-2",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "juicer-way-2/0"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-2/1"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-2/2"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-2/3"
        }
       },
       {
        "wp": {
         "ref": "juicer-way-2/4"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -60,
      160
     ]
    },
    {
     "name": "1",
     "position": [
      -50,
      130
     ]
    },
    {
     "name": "2",
     "position": [
      -40,
      100
     ]
    },
    {
     "name": "3",
     "position": [
      40,
      80
     ]
    },
    {
     "name": "4",
     "position": [
      640,
      80
     ]
    }
   ]
  }
 ]
}
